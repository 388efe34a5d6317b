#include "OptionDetail.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

OptionDetail::OptionDetail(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(BPFont::system(12));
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
