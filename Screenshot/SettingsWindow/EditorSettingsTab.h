// The Editor tab: the arrowhead style, the adaptive text outline and shape shadow, the font list and whether
// the C key's colour ring takes in the recent colours.
#pragma once

#include <QWidget>

class AppSettings;
class ArrowHeadPicker;
class CheckRow;
class QButtonGroup;

class EditorSettingsTab : public QWidget {
    Q_OBJECT

public:
    explicit EditorSettingsTab(AppSettings &settings, QWidget *parent = nullptr);

    ArrowHeadPicker *arrowHeadPicker() const { return arrowHead; }
    // Exclusive groups whose button ids are the modes' positions.
    QButtonGroup *textOutlineGroup() const { return textOutline; }
    QButtonGroup *shapeShadowGroup() const { return shapeShadow; }
    CheckRow *allFontsRow() const { return allFonts; }
    CheckRow *recentColorsRow() const { return recentColors; }

private:
    ArrowHeadPicker *arrowHead;
    QButtonGroup *textOutline;
    QButtonGroup *shapeShadow;
    CheckRow *allFonts;
    CheckRow *recentColors;
};
