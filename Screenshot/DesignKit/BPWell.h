// A sunken area for content that sits apart from the controls around it: a wash of the window colour with a
// border.
#pragma once

#include <QWidget>

class BPWell : public QWidget {
    Q_OBJECT

public:
    explicit BPWell(double radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double radius;
};
