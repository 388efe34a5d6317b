// A raised surface for a group of controls: the panel colour with a border, and when elevated a soft shadow
// below it. Children go in its layout; an elevated panel keeps room for its shadow around them.
#pragma once

#include <QWidget>

class BPPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr double shadowBlur = 14;
    static constexpr double shadowOffset = 5;

    BPPanel(double radius, bool elevated, QWidget *parent = nullptr);

    // The panel's own shape inside the widget: the widget less the room its shadow needs.
    QRectF panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double radius;
    bool elevated;
};
