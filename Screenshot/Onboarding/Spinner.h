// A small busy mark painted in the secondary text colour: an arc that turns while it is shown. Painted rather
// than a platform progress bar, which draws a bar, not a spinner, in most widget styles.
#pragma once

#include <QTimer>
#include <QWidget>

class Spinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 14;
    static constexpr int stepDegrees = 30;
    static constexpr int frameMilliseconds = 80;

    explicit Spinner(QWidget *parent = nullptr);

    // Where the arc starts now, in degrees; it moves on while the spinner is shown.
    int angle() const { return turn; }
    bool isTurning() const { return timer.isActive(); }
    QSize sizeHint() const override { return {size, size}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer timer;
    int turn = 0;
};
