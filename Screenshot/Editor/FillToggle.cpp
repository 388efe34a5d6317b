// The toggle never sets fill itself: the canvas applies it and publishes the new state back.
#include "FillToggle.h"

#include "KeyHint.h"
#include "ToolState.h"

FillToggle::FillToggle(ToolState &tools, QWidget *parent)
    : IconButton(parent)
    , tools(tools)
{
    setLabel(QStringLiteral("Fill"));
    setAction([this] {
        if (this->tools.applyFill)
            this->tools.applyFill(!this->tools.fill());
    });
    connect(&tools, &ToolState::fillChanged, this, &FillToggle::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &FillToggle::sync);
    sync();
}

void FillToggle::sync()
{
    setActive(tools.fill());
    const QString hint = KeyHint::of(QStringLiteral("F"), tools.isTextEditing());
    setKeyHint(hint);
    setToolTip((tools.fill() ? QStringLiteral("Fill: On (") : QStringLiteral("Fill: Off (")) + hint +
               QStringLiteral(")"));
}
