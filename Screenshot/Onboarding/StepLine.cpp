/*
 * Shows wrapped plain text and matches its colour to the current palette just before each paint.
 */
#include "StepLine.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

StepLine::StepLine(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(BPFont::system(13));
}

void StepLine::paintEvent(QPaintEvent *event)
{
    const QColor colour = BlueprintEnvironment::palette(this).txt.toQColor();
    // Set only on a difference, since setPalette itself brings another repaint.
    if (palette().color(QPalette::WindowText) != colour) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, colour);
        setPalette(colours);
    }
    QLabel::paintEvent(event);
}
