// Everything shown follows ToolState's signals, so a tool chosen by key or by the canvas marks at once.
#include "ToolButton.h"

#include "KeyHint.h"
#include "MosaicGlyph.h"
#include "ToolState.h"

ToolButton::ToolButton(ToolState &tools, const ToolEntry &entry, QWidget *parent)
    : IconButton(parent)
    , tools(tools)
    , entry(entry)
{
    setAccessibleName(QString::fromUtf8(entry.label));
    // The click only asks for the tool. The button does not mark itself; the mark comes with
    // toolChanged, through sync.
    setAction([this] {
        if (this->tools.apply)
            this->tools.apply(this->entry.tool);
    });
    // One loop can connect all four because the signals share a signature. Text editing is among
    // them for the key hint, the fill for the symbol.
    for (auto changed : {&ToolState::toolChanged, &ToolState::isCroppingChanged, &ToolState::isTextEditingChanged,
                         &ToolState::toolFillChanged})
        connect(&tools, changed, this, &ToolButton::sync);
    sync();
}

bool ToolButton::isToolActive() const
{
    return tools.tool() == entry.tool && !tools.isCropping();
}

void ToolButton::sync()
{
    setActive(isToolActive());
    const bool fillable = entry.tool == VantleToolRectangle || entry.tool == VantleToolEllipse;
    // The filled form is the same name with a suffix: "rectangle" becomes "rectangle.fill". Other
    // tools keep their plain symbol whatever the fill setting.
    setSymbol(QString::fromUtf8(entry.symbol) + (fillable && tools.toolFill() ? QStringLiteral(".fill") : QString()));
    const std::optional<QString> letter = ToolState::keyLetter(entry.tool);
    // A tool without a key letter gets an empty hint, and its tooltip is then the bare label
    // without brackets.
    const QString hint = letter ? KeyHint::of(*letter, tools.isTextEditing()) : QString();
    setKeyHint(hint);
    const QString label = QString::fromUtf8(entry.label);
    setToolTip(hint.isEmpty() ? label : label + QStringLiteral(" (") + hint + QStringLiteral(")"));
}

void ToolButton::paintGlyph(QPainter &painter, const QRectF &glyph)
{
    // Redact's entry has an empty symbol name, so the base class has nothing to draw for it; the
    // mosaic is centred in the glyph's box instead.
    if (entry.tool != VantleToolRedact) {
        IconButton::paintGlyph(painter, glyph);
        return;
    }
    const QPointF topLeft(glyph.center().x() - MosaicGlyph::side / 2, glyph.center().y() - MosaicGlyph::side / 2);
    MosaicGlyph::paint(painter, topLeft, 3, MosaicGlyph::redactShades);
}
