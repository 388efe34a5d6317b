// The colour chip's popover content: the twelve swatches in two rows, then the eyedropper, the button for the
// colour dialog and four slots of recent custom colours. The chosen colour's cell wears a ring.
#pragma once

#include "ToolColor.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

class QAbstractButton;

class ColorPalette : public QWidget {
    Q_OBJECT

public:
    static constexpr int recentSlots = 4;

    struct Actions {
        std::function<void(ToolColor)> pick;
        std::function<void()> eyedropper;
        std::function<void()> panel;
    };

    ColorPalette(ToolColor current, const QList<ToolColor> &recents, bool editing, Actions actions,
                 QWidget *parent = nullptr);

    // The twelve swatch buttons in table order, the recent colours' buttons newest first.
    const std::vector<QAbstractButton *> &swatchButtons() const { return swatches; }
    const std::vector<QAbstractButton *> &recentButtons() const { return recents; }
    // The slots that hold no recent colour yet.
    const std::vector<QWidget *> &emptySlots() const { return empty; }
    QAbstractButton *eyedropperButton() const { return eyedropper; }
    QAbstractButton *panelButton() const { return panel; }
    // The key text under each tool button.
    QString eyedropperKey() const { return eyedropperHint; }
    QString panelKey() const { return panelHint; }

private:
    QWidget *toolColumn(QAbstractButton *button, const QString &key);

    std::vector<QAbstractButton *> swatches;
    std::vector<QAbstractButton *> recents;
    std::vector<QWidget *> empty;
    QAbstractButton *eyedropper = nullptr;
    QAbstractButton *panel = nullptr;
    QString eyedropperHint;
    QString panelHint;
};
