#include "SettingsCaption.h"

#include "BlueprintPalette.h"

SettingsCaption::SettingsCaption(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont callout = font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    setFont(callout);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, BlueprintPalette::forAppearance(colours).txt2.toQColor());
    setPalette(colours);
}
