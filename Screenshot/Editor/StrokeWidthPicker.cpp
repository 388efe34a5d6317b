// Sections are built once; the arrowhead section shows and hides with the arrow flag, and the cells re-mark
// themselves as the canvas publishes the width and the preference changes.
#include "StrokeWidthPicker.h"

#include "AppSettings.h"
#include "ArrowWidthGlyph.h"
#include "BPEyebrow.h"
#include "BPRule.h"
#include "BlueprintEnvironment.h"
#include "EnumRawValues.h"
#include "PickerCell.h"
#include "StrokeWidthRow.h"
#include "ToolState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char *const arrowheadNames[] = {"Sharp", "Stealth", "Stealth (narrow)"};
constexpr ArrowHeadStyle arrowheadStyles[] = {ArrowHeadStyle::Sharp, ArrowHeadStyle::Stealth,
                                              ArrowHeadStyle::StealthSharp};

QWidget *eyebrow(const QString &text, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->addWidget(new BPEyebrow(text, 10, BlueprintEnvironment::palette(parent).txt2, holder));
    layout->addStretch();
    return holder;
}

QHBoxLayout *cellRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

}

StrokeWidthPicker::StrokeWidthPicker(ToolState &tools, AppSettings &settings, double pointScale,
                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , settings(settings)
    , scale(StrokeWidthRow::effectiveScale(pointScale))
    , close(std::move(close))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    column->addWidget(eyebrow(QStringLiteral("Width"), this));
    QHBoxLayout *widthRow = cellRow();
    addWidthCells(widthRow);
    column->addLayout(widthRow);

    arrowSection = new QWidget(this);
    auto *arrowColumn = new QVBoxLayout(arrowSection);
    arrowColumn->setContentsMargins(0, 0, 0, 0);
    arrowColumn->setSpacing(4);
    arrowColumn->addSpacing(3);
    arrowColumn->addWidget(new BPRule(false, std::nullopt, arrowSection));
    arrowColumn->addSpacing(3);
    arrowColumn->addWidget(eyebrow(QStringLiteral("Arrowhead"), arrowSection));
    QHBoxLayout *arrowRow = cellRow();
    addArrowheadCells(arrowRow);
    arrowColumn->addLayout(arrowRow);
    column->addWidget(arrowSection);

    for (auto changed : {&ToolState::strokeWidthChanged, &ToolState::widthIsArrowChanged})
        connect(&tools, changed, this, &StrokeWidthPicker::sync);
    connect(&settings, &AppSettings::arrowHeadStyleChanged, this, &StrokeWidthPicker::sync);
    sync();
}

bool StrokeWidthPicker::showsArrowheads() const
{
    return !arrowSection->isHidden();
}

void StrokeWidthPicker::addWidthCells(QLayout *row)
{
    for (const ToolState::StrokePreset &preset : ToolState::strokePresets) {
        const float points = preset.widthPoints;
        auto *cell = new PickerCell(QSize(30, 30), [this, points](QPainter &painter, const QRectF &frame) {
            const BPColor &ink = BlueprintEnvironment::palette(this).txt;
            if (tools.widthIsArrow())
                ArrowWidthGlyph::paint(painter, frame, settings.arrowHeadStyle(), points, ink, QSizeF(40, 30), 4);
            else
                ArrowWidthGlyph::paintCapsule(painter, frame, ink.toQColor(), 18, points);
        }, this);
        cell->setToolTip(QString::fromUtf8(preset.label));
        connect(cell, &QAbstractButton::clicked, this, [this, points] { pickWidth(points); });
        widths.push_back(cell);
        row->addWidget(cell);
    }
}

void StrokeWidthPicker::addArrowheadCells(QLayout *row)
{
    for (size_t index = 0; index < std::size(arrowheadStyles); ++index) {
        const ArrowHeadStyle style = arrowheadStyles[index];
        auto *cell = new PickerCell(QSize(60, 30), [this, style](QPainter &painter, const QRectF &frame) {
            const float shown = StrokeWidthRow::currentPreset(tools.strokeWidth(), scale).points;
            ArrowWidthGlyph::paint(painter, frame, style, std::max(7.0f, shown),
                                   BlueprintEnvironment::palette(this).txt, QSizeF(56, 30), 4);
        }, this);
        cell->setToolTip(QString::fromUtf8(arrowheadNames[index]) +
                         QStringLiteral(" arrowhead — every arrow in the capture"));
        connect(cell, &QAbstractButton::clicked, this, [this, style] { this->settings.setArrowHeadStyle(style); });
        arrowheads.push_back(cell);
        row->addWidget(cell);
    }
}

void StrokeWidthPicker::pickWidth(float points)
{
    if (tools.applyStrokeWidth)
        tools.applyStrokeWidth(points * scale);
    if (!tools.widthIsArrow() && close)
        close();
}

void StrokeWidthPicker::sync()
{
    const bool arrow = tools.widthIsArrow();
    for (size_t index = 0; index < widths.size(); ++index) {
        widths[index]->setCellSize(arrow ? QSize(44, 30) : QSize(30, 30));
        widths[index]->setSelected(ToolState::strokePresets[index].widthPoints * scale == tools.strokeWidth());
        widths[index]->update();
    }
    for (size_t index = 0; index < arrowheads.size(); ++index) {
        arrowheads[index]->setSelected(settings.arrowHeadStyle() == arrowheadStyles[index]);
        arrowheads[index]->update();
    }
    arrowSection->setHidden(!arrow);
    adjustSize();
}
