// The symbol, the help text and the picker's check mark all read ToolState's one alignment.
#include "TextAlignControl.h"

#include "BlueprintPalette.h"
#include "KeyHint.h"
#include "SymbolImage.h"
#include "TextAlignPicker.h"
#include "ToolState.h"

#include <QPainter>

const TextAlignControl::Alignment &TextAlignControl::alignment(TextAlign align)
{
    for (const Alignment &candidate : alignments) {
        if (candidate.align == align)
            return candidate;
    }
    return alignments.front();
}

TextAlignControl::TextAlignControl(ToolState &tools, QWidget *parent)
    : WellButton(parent)
    , tools(tools)
{
    connect(&tools, &ToolState::textAlignChanged, this, &TextAlignControl::sync);
    connect(&tools, &ToolState::isTextEditingChanged, this, &TextAlignControl::sync);
    sync();
}

QString TextAlignControl::keyHint() const
{
    return KeyHint::of(QStringLiteral("J"), tools.isTextEditing());
}

void TextAlignControl::paintValue(QPainter &painter, const QRectF &rect)
{
    constexpr double side = 14;
    SymbolImage::paint(painter, QString::fromUtf8(alignment(tools.textAlign()).symbol),
                       QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                       blueprint().txt.toQColor());
}

QWidget *TextAlignControl::makePicker()
{
    return new TextAlignPicker(tools, [this] { picker().close(); });
}

void TextAlignControl::sync()
{
    setToolTip(QStringLiteral("Align text: ") + QString::fromUtf8(alignment(tools.textAlign()).name) +
               QStringLiteral(" (") + KeyHint::nextAndPrevious(QStringLiteral("J"), tools.isTextEditing()) +
               QStringLiteral(")"));
    refresh();
}
