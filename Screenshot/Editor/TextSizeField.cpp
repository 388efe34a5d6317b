// The help text names the keys whatever showKey says; only the key cap follows it.
#include "TextSizeField.h"

#include "KeyHint.h"
#include "Readout.h"
#include "TextSizeParser.h"
#include "TextSizePicker.h"
#include "ToolState.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr double readoutSize = 12;
constexpr double readoutWidth = 26;

}

TextSizeField::TextSizeField(ToolState &tools, bool showKey, QWidget *parent)
    : WellButton(parent)
    , tools(tools)
    , showKey(showKey)
{
    // The tooltip depends on both values: the size itself, and through KeyHint::of the form of the
    // keys, which differs while text is being edited. Dropping either connection would leave it
    // stale.
    connect(&tools, &ToolState::fontSizeChanged, this, &TextSizeField::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &TextSizeField::sync);
    connect(&picker(), &PopoverToggle::closed, this, [this] {
        if (this->tools.focusCanvas)
            this->tools.focusCanvas();
    });
    sync();
}

// The floor keeps shownSize from dividing by zero and TextSizePicker from multiplying every size
// down to nothing: a scale of 0 becomes 0.01.
float TextSizeField::effectiveScale(double pointScale)
{
    return std::max(float(pointScale), 0.01f);
}

// Converts pixels to points: 36 at scale 2 gives 18, and 37 gives 18.5, shown as 19. NaN and
// infinity give 0, and the clamp to a million either way keeps the conversion to int defined.
int TextSizeField::shownSize(float fontSize, float scale)
{
    const float points = std::round(fontSize / scale);
    return std::isfinite(points) ? int(std::clamp(points, -1e6f, 1e6f)) : 0;
}

int TextSizeField::shownSize() const
{
    return shownSize(tools.fontSize(), effectiveScale(scale));
}

void TextSizeField::setPointScale(double pointScale)
{
    if (scale == pointScale)
        return;
    scale = pointScale;
    sync();
}

QString TextSizeField::keyHint() const
{
    return showKey ? KeyHint::of(QStringLiteral("S"), tools.isTextEditing()) : QString();
}

// Must measure with the same text, unit, size and minimum width that paintValue passes on, or the
// value would not fit the rectangle WellLabel sets aside.
double TextSizeField::valueWidth() const
{
    return Readout::width(QString::number(shownSize()), QStringLiteral("pt"), readoutSize, readoutWidth);
}

void TextSizeField::paintValue(QPainter &painter, const QRectF &rect)
{
    Readout::paint(painter, rect, QString::number(shownSize()), QStringLiteral("pt"), readoutSize, readoutWidth,
                   blueprint());
}

QWidget *TextSizeField::makePicker()
{
    // The picker keeps the scale it is built with; a later setPointScale changes only this field.
    return new TextSizePicker(tools, effectiveScale(scale), [this] { picker().close(); });
}

void TextSizeField::sync()
{
    const bool editing = tools.isTextEditing();
    QStringList stops;
    for (const int stop : ToolState::fontSizeStops)
        stops.append(QString::number(stop));
    // The single arguments fill %1 to %3 in turn, since arg replaces the lowest marker left; the
    // last call fills %4 to %6 in one pass.
    setToolTip(QStringLiteral("Text size: %1 pt. Click to pick one or type any size from %2 to %3 "
                              "(%4 steps %5, %6 back)")
                   .arg(shownSize())
                   .arg(TextSizeParser::minimumPoints)
                   .arg(TextSizeParser::maximumPoints)
                   .arg(KeyHint::of(QStringLiteral("S"), editing), stops.join(QStringLiteral(" / ")),
                        KeyHint::of(QStringLiteral("S"), editing, true)));
    refresh();
}
