// The button that starts cropping, also reached with Ctrl+K; disabled (and its shortcut with it) while there is
// no capture or one is being taken.
#pragma once

#include "IconButton.h"

class QShortcut;
class ToolState;

class CropButton : public IconButton {
    Q_OBJECT

public:
    explicit CropButton(ToolState &tools, QWidget *parent = nullptr);

    void setDisabled(bool disabled);
    QShortcut *shortcut() const { return keyEquivalent; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void sync();

    ToolState &tools;
    QShortcut *keyEquivalent;
};
