// A picture, not a control, of this program's row in the desktop's Screen Recording list with its switch on:
// the icon, the name and a switch drawn in the accent colour, on a flat panel. Screen readers read it as one
// phrase.
#pragma once

#include "BPPanel.h"

class QLabel;

class SettingsRowHint : public BPPanel {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 280;
    static constexpr QSize switchSize{30, 17};
    static constexpr int knobSize = 13;

    explicit SettingsRowHint(QWidget *parent = nullptr);

    QLabel *nameLabel() const { return name; }
    // The drawn switch, in the picture's coordinates.
    QRect switchRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *name;
    QWidget *switchSpace;
};
