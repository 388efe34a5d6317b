// The name is drawn at its natural width on one line.
#include "RedactStyleWell.h"

#include "BPFont.h"
#include "BlueprintPalette.h"
#include "RedactOptions.h"
#include "RedactStylePicker.h"
#include "ToolState.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

RedactStyleWell::RedactStyleWell(ToolState &tools, QWidget *parent)
    : WellButton(parent)
    , tools(tools)
{
    connect(&tools, &ToolState::redactBoxChanged, this, &RedactStyleWell::sync);
    sync();
}

QString RedactStyleWell::styleName() const
{
    return RedactOptions::currentStyleName(tools.redactBox());
}

double RedactStyleWell::valueWidth() const
{
    return std::ceil(QFontMetricsF(BPFont::system(12)).horizontalAdvance(styleName()));
}

void RedactStyleWell::paintValue(QPainter &painter, const QRectF &rect)
{
    painter.setFont(BPFont::system(12));
    painter.setPen(blueprint().txt.toQColor());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, styleName());
}

QWidget *RedactStyleWell::makePicker()
{
    return new RedactStylePicker(tools, [this] { picker().close(); });
}

void RedactStyleWell::sync()
{
    setToolTip(QStringLiteral("Redaction style: ") + styleName());
    refresh();
}
