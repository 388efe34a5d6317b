// Ctrl+K is a window shortcut of the toolbar's window, enabled exactly while the button is.
#include "CropButton.h"

#include "KeyHint.h"
#include "ToolState.h"

#include <QEvent>
#include <QShortcut>

// Starts a crop from a click or from the shortcut, both ending in the tool model's beginCrop
// closure, which is read at press time and may be empty. Enabling flows from setDisabled through
// changeEvent to the shortcut, while sync mirrors the cropping and text-editing state into the
// look and the hints.
CropButton::CropButton(ToolState &tools, QWidget *parent)
    : IconButton(parent)
    , tools(tools)
    , keyEquivalent(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this))
{
    setSymbol(QStringLiteral("crop"));
    setAction([this] {
        if (this->tools.beginCrop)
            this->tools.beginCrop();
    });
    connect(keyEquivalent, &QShortcut::activated, this, [this] {
        if (isEnabled())
            click();
    });
    connect(&tools, &ToolState::isCroppingChanged, this, &CropButton::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &CropButton::sync);
    sync();
}

void CropButton::setDisabled(bool disabled)
{
    setEnabled(!disabled);
}

void CropButton::changeEvent(QEvent *event)
{
    // Qt also sends this event when a parent is enabled or disabled, so the shortcut follows the
    // effective state and not just setDisabled.
    if (event->type() == QEvent::EnabledChange) {
        keyEquivalent->setEnabled(isEnabled());
        update();
    }
    IconButton::changeEvent(event);
}

void CropButton::sync()
{
    setActive(tools.isCropping());
    const QString hint = KeyHint::of(QStringLiteral("K"), tools.isTextEditing());
    setKeyHint(hint);
    setToolTip(QStringLiteral("Crop (") + hint + QStringLiteral(" or ") + KeyHint::words(QStringLiteral("⌘K")) +
               QStringLiteral(")"));
}
