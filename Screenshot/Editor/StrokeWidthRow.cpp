// The well repaints whenever the width, the arrow flag, the editing flag or the arrowhead preference changes.
#include "StrokeWidthRow.h"

#include "AppSettings.h"
#include "ArrowWidthGlyph.h"
#include "BlueprintPalette.h"
#include "KeyHint.h"
#include "StrokeWidthPicker.h"
#include "ToolState.h"

#include <QPainter>
#include <algorithm>

namespace {

const QSizeF arrowCell(24, 22);
constexpr double barWidth = 16;

}

StrokeWidthRow::StrokeWidthRow(ToolState &tools, AppSettings &settings, QWidget *parent)
    : WellButton(parent)
    , tools(tools)
    , settings(settings)
{
    for (auto changed : {&ToolState::strokeWidthChanged, &ToolState::widthIsArrowChanged,
                         &ToolState::isTextEditingChanged})
        connect(&tools, changed, this, &StrokeWidthRow::sync);
    connect(&settings, &AppSettings::arrowHeadStyleChanged, this, &StrokeWidthRow::sync);
    sync();
}

float StrokeWidthRow::effectiveScale(double pointScale)
{
    return std::max(float(pointScale), 0.01f);
}

StrokeWidthRow::Preset StrokeWidthRow::currentPreset(float strokeWidth, double pointScale)
{
    const float factor = effectiveScale(pointScale);
    for (const ToolState::StrokePreset &preset : ToolState::strokePresets) {
        if (preset.widthPoints * factor == strokeWidth)
            return {QString::fromUtf8(preset.label), preset.widthPoints};
    }
    return {QStringLiteral("Custom"), 4};
}

void StrokeWidthRow::setPointScale(double pointScale)
{
    if (scale == pointScale)
        return;
    scale = pointScale;
    sync();
}

QString StrokeWidthRow::keyHint() const
{
    return KeyHint::of(QStringLiteral("S"), tools.isTextEditing());
}

double StrokeWidthRow::valueWidth() const
{
    return tools.widthIsArrow() ? arrowCell.width() : barWidth;
}

void StrokeWidthRow::paintValue(QPainter &painter, const QRectF &rect)
{
    const BlueprintPalette &bp = blueprint();
    const Preset preset = currentPreset(tools.strokeWidth(), scale);
    if (tools.widthIsArrow())
        ArrowWidthGlyph::paint(painter, rect, settings.arrowHeadStyle(), preset.points, bp.txt, arrowCell, 3);
    else
        ArrowWidthGlyph::paintCapsule(painter, rect, bp.txt.toQColor(), barWidth, preset.points);
}

QWidget *StrokeWidthRow::makePicker()
{
    return new StrokeWidthPicker(tools, settings, scale, [this] { picker().close(); });
}

void StrokeWidthRow::sync()
{
    setToolTip(QStringLiteral("Line width: ") + currentPreset(tools.strokeWidth(), scale).name +
               QStringLiteral(" (") + KeyHint::nextAndPrevious(QStringLiteral("S"), tools.isTextEditing()) +
               QStringLiteral(")"));
    refresh();
}
