#include "OptionDetail.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

OptionDetail::OptionDetail(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(BPFont::system(12));
    // Inside a choice row (a button) a label would draw in the desktop's button text colour, which the palette
    // below does not set: black on the dark chrome.
    setForegroundRole(QPalette::WindowText);
}

void OptionDetail::paintEvent(QPaintEvent *event)
{
    const QColor colour = BlueprintEnvironment::palette(this).txt2.toQColor();
    if (palette().color(QPalette::WindowText) != colour) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, colour);
        setPalette(colours);
    }
    QLabel::paintEvent(event);
}
