// An on/off switch in the kit's palette: a rounded track in the accent colour while on, the line colour while
// off, with a round knob at the end that is on. Qt Widgets has no switch of its own.
#pragma once

#include <QAbstractButton>

class BPSwitch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int trackWidth = 32;
    static constexpr int trackHeight = 18;

    explicit BPSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
