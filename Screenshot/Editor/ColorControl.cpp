// The chip shows the shape colour; a pick recolours every tool's default and the selection at once.
#include "ColorControl.h"

#include "ColorChip.h"
#include "KeyHint.h"
#include "ToolState.h"

#include <QHBoxLayout>

ColorControl::ColorControl(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , colorChip(new ColorChip(tools, panelLink, sampler, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(colorChip);
    colorChip->setOnPick([this](ToolColor color) {
        if (this->tools.applyAllColors)
            this->tools.applyAllColors(color);
    });
    connect(&tools, &ToolState::shapeColorChanged, this, &ColorControl::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &ColorControl::sync);
    sync();
}

void ColorControl::sync()
{
    const bool editing = tools.isTextEditing();
    colorChip->setColor(tools.shapeColor());
    colorChip->setKeyHint(KeyHint::of(QStringLiteral("C"), editing));
    colorChip->setToolTip(QStringLiteral("Color — all tools (") +
                          KeyHint::nextAndPrevious(QStringLiteral("C"), editing) + QStringLiteral(")"));
}
