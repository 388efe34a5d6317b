#include "MenuBarHint.h"

#include "AppResources.h"
#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

const QString &MenuBarHint::text()
{
    static const QString hint = QStringLiteral(
        "Vantle Screenshot lives in your system tray. You can always take a screenshot from its menu.");
    return hint;
}

MenuBarHint::MenuBarHint(QWidget *parent)
    : BPPanel(8, false, parent)
    , icon(new QLabel(this))
    , line(new QLabel(text(), this))
{
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(BPFont::system(12));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(9);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(line, 1, Qt::AlignVCenter);
    applyPalette();
}

QImage MenuBarHint::tintedIcon(const QColor &colour)
{
    QImage image(trayIconPath());
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

void MenuBarHint::paintEvent(QPaintEvent *event)
{
    if (applied != &BlueprintEnvironment::palette(this))
        applyPalette();
    BPPanel::paintEvent(event);
}

void MenuBarHint::applyPalette()
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    applied = &bp;
    const QImage tinted = tintedIcon(bp.acc.toQColor());
    icon->setPixmap(QPixmap::fromImage(tinted.scaledToHeight(16, Qt::SmoothTransformation)));
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, bp.txt2.toQColor());
    line->setPalette(colours);
}
