#include "PaletteLabel.h"

#include "BlueprintEnvironment.h"

PaletteLabel::PaletteLabel(const QString &text, const QFont &font, Colour colour, bool wraps, QWidget *parent)
    : QLabel(text, parent)
    , role(std::move(colour))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    setFont(font);
    // The colour goes into WindowText; inside a button a label would otherwise draw in ButtonText.
    setForegroundRole(QPalette::WindowText);
}

QColor PaletteLabel::colour() const
{
    return role(BlueprintEnvironment::palette(this));
}

QColor PaletteLabel::secondaryText(const BlueprintPalette &bp)
{
    return bp.txt2.toQColor();
}

void PaletteLabel::setTextColour(QLabel *label, const QColor &colour)
{
    QPalette colours = label->palette();
    if (colours.color(QPalette::WindowText) == colour)
        return;
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

void PaletteLabel::paintEvent(QPaintEvent *event)
{
    const QColor wanted = colour();
    if (palette().color(QPalette::WindowText) != wanted) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, wanted);
        setPalette(colours);
    }
    QLabel::paintEvent(event);
}
