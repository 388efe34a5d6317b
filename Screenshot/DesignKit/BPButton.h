// A push button drawn by one of the kit's button styles; its whole rectangle, padding included, takes clicks.
// Reached with Tab it draws a focus ring in the accent colour, so the keyboard's place shows; focus from a
// click or from the program draws none.
#pragma once

#include "BPButtonStyle.h"

#include <QAbstractButton>
#include <memory>

class BPButton : public QAbstractButton {
    Q_OBJECT

public:
    BPButton(const QString &text, std::unique_ptr<BPButtonStyle> style, QWidget *parent = nullptr);
    ~BPButton() override;

    const BPButtonStyle &buttonStyle() const { return *style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool showsFocusRing() const { return ringShown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::unique_ptr<BPButtonStyle> style;
    bool ringShown = false;
};
