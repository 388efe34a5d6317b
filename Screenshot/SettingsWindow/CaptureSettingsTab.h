// The Capture tab: export resolution, the fill of the space added around an image, the shutter sound, the
// countdown of a timed capture and the copy to the clipboard at capture time.
#pragma once

#include <QWidget>

class AppSettings;
class CheckRow;
class ColorWellButton;
class QComboBox;

class CaptureSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit CaptureSettingsTab(AppSettings &settings, QWidget *parent = nullptr);

    CheckRow *retinaRow() const { return retina; }
    QComboBox *marginPicker() const { return margin; }
    ColorWellButton *colorWell() const { return well; }
    QComboBox *shutterPicker() const { return shutter; }
    QComboBox *delayPicker() const { return delay; }
    CheckRow *copyRow() const { return copy; }

private:
    CheckRow *retina;
    QComboBox *margin;
    ColorWellButton *well;
    QComboBox *shutter;
    QComboBox *delay;
    CheckRow *copy;
};
