// Rows are 140 pixels wide: the symbol in an 18-pixel column, 10 pixels, then the name.
#include "TextAlignPicker.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "PickerRow.h"
#include "SymbolImage.h"
#include "TextAlignControl.h"
#include "ToolState.h"

#include <QPainter>
#include <QVBoxLayout>

TextAlignPicker::TextAlignPicker(ToolState &tools, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    for (const TextAlignControl::Alignment &entry : TextAlignControl::alignments) {
        auto *row = new PickerRow(QSize(140, 26), [this, entry](QPainter &painter, const QRectF &rect) {
            const QColor ink = BlueprintEnvironment::palette(this).txt.toQColor();
            const QRectF symbol(rect.left() + 2, rect.center().y() - 7, 14, 14);
            SymbolImage::paint(painter, QString::fromUtf8(entry.symbol), symbol, ink);
            painter.setFont(BPFont::system(12));
            painter.setPen(ink);
            painter.drawText(rect.adjusted(28, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QString::fromUtf8(entry.name));
        }, this);
        connect(row, &QAbstractButton::clicked, this, [this, close, align = entry.align] {
            if (this->tools.applyTextAlign)
                this->tools.applyTextAlign(align);
            if (close)
                close();
        });
        alignRows.push_back(row);
        column->addWidget(row);
    }
    connect(&tools, &ToolState::textAlignChanged, this, &TextAlignPicker::sync);
    sync();
}

void TextAlignPicker::sync()
{
    for (size_t index = 0; index < alignRows.size(); ++index)
        alignRows[index]->setCurrent(TextAlignControl::alignments[index].align == tools.textAlign());
}
