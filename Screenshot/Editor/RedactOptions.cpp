// The box-colour chip is a plain chip: no key, no hover wash; its picks recolour the black boxes.
#include "RedactOptions.h"

#include "ColorChip.h"
#include "RedactStyleWell.h"
#include "ToolState.h"

#include <QHBoxLayout>

QString RedactOptions::currentStyleName(bool redactBox)
{
    for (const Style &style : styles) {
        if (style.box == redactBox)
            return QString::fromUtf8(style.name);
    }
    return {};
}

RedactOptions::RedactOptions(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , well(new RedactStyleWell(tools, this))
    , chip(new ColorChip(tools, panelLink, sampler, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(well, 0, Qt::AlignVCenter);
    layout->addWidget(chip, 0, Qt::AlignVCenter);
    chip->setToolTip(QStringLiteral("Box color"));
    chip->setOnPick([this](ToolColor color) {
        if (this->tools.applyRedactColor)
            this->tools.applyRedactColor(color);
    });
    connect(&tools, &ToolState::redactBoxChanged, this, &RedactOptions::sync);
    connect(&tools, &ToolState::redactColorChanged, this, &RedactOptions::sync);
    sync();
}

void RedactOptions::sync()
{
    chip->setColor(tools.redactColor());
    chip->setVisible(tools.redactBox());
}
