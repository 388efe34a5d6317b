// Rows are at least 220 pixels wide: the name over its explanation, 2 pixels apart.
#include "RedactStylePicker.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "PickerRow.h"
#include "RedactOptions.h"
#include "ToolState.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

RedactStylePicker::RedactStylePicker(ToolState &tools, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    const QFontMetricsF nameMetrics(BPFont::system(12));
    const QFontMetricsF detailMetrics(BPFont::system(11));
    for (const RedactOptions::Style &style : RedactOptions::styles) {
        const double textWidth = std::max(nameMetrics.horizontalAdvance(QString::fromUtf8(style.name)),
                                          detailMetrics.horizontalAdvance(QString::fromUtf8(style.detail)));
        const QSize size(std::max(220, int(std::ceil(textWidth)) + 45),
                         int(std::ceil(nameMetrics.height() + 2 + detailMetrics.height())) + 10);
        auto *row = new PickerRow(size, [this, style](QPainter &painter, const QRectF &rect) {
            const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
            const QRectF inner = rect.adjusted(0, 5, 0, -5);
            painter.setFont(BPFont::system(12));
            painter.setPen(bp.txt.toQColor());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(style.name));
            painter.setFont(BPFont::system(11));
            painter.setPen(bp.txt2.toQColor());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(style.detail));
        }, this);
        connect(row, &QAbstractButton::clicked, this, [this, close, box = style.box] {
            if (this->tools.applyRedactBox)
                this->tools.applyRedactBox(box);
            if (close)
                close();
        });
        styleRows.push_back(row);
        column->addWidget(row);
    }
    connect(&tools, &ToolState::redactBoxChanged, this, &RedactStylePicker::sync);
    sync();
}

void RedactStylePicker::sync()
{
    for (size_t index = 0; index < styleRows.size(); ++index)
        styleRows[index]->setCurrent(RedactOptions::styles[index].box == tools.redactBox());
}
