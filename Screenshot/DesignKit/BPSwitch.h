// An on/off switch in the kit's palette: a rounded track in the accent colour while on, a grey of the secondary
// text colour while off, with a round knob at the end that is on. Qt Widgets has no switch of its own.
#pragma once

#include <QAbstractButton>

class BPSwitch : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int trackWidth = 32;
    static constexpr int trackHeight = 18;
    static constexpr double offTrackOpacity = 0.45;
    static constexpr int focusRingRoom = 2;

    explicit BPSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
