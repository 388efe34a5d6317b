// The name takes its natural width between 38 and 96 pixels and is cut at the tail beyond that.
#include "FontControl.h"

#include "AppSettings.h"
#include "BPFont.h"
#include "BlueprintPalette.h"
#include "FontPicker.h"
#include "KeyHint.h"
#include "ToolState.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QFont nameFont()
{
    return BPFont::system(12);
}

}

FontControl::FontControl(ToolState &tools, AppSettings &settings, QWidget *parent)
    : WellButton(parent)
    , tools(tools)
    , settings(settings)
{
    connect(&tools, &ToolState::fontFamilyChanged, this, &FontControl::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &FontControl::sync);
    sync();
}

void FontControl::setFamilySource(FontFamilies::Source newSource)
{
    source = std::move(newSource);
}

QString FontControl::shownFamily() const
{
    return FontFamilies::shownName(tools.fontFamily());
}

QString FontControl::keyHint() const
{
    return KeyHint::of(QStringLiteral("F"), tools.isTextEditing());
}

double FontControl::valueWidth() const
{
    return std::clamp(std::ceil(QFontMetricsF(nameFont()).horizontalAdvance(shownFamily())), 38.0, 96.0);
}

void FontControl::paintValue(QPainter &painter, const QRectF &rect)
{
    painter.setFont(nameFont());
    painter.setPen(blueprint().txt.toQColor());
    const QString elided = QFontMetricsF(nameFont()).elidedText(shownFamily(), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
}

QWidget *FontControl::makePicker()
{
    const bool all = settings.exposeAllFonts();
    return new FontPicker(tools, FontFamilies::listed(all, source), all, search,
                          [this](const QString &text) { search = text; }, [this] { picker().close(); });
}

void FontControl::sync()
{
    setToolTip(QStringLiteral("Font (") + KeyHint::nextAndPrevious(QStringLiteral("F"), tools.isTextEditing()) +
               QStringLiteral(" — always the curated ring)"));
    refresh();
}
