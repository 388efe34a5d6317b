#include "CardTitle.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "PaletteLabel.h"
#include "SymbolImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The height of one line of the title's font: the icon is centred on it.
int titleLineHeight(const QLabel *title)
{
    return QFontMetrics(title->font()).height();
}

}

CardTitle::CardTitle(const QString &iconName, const QColor &iconTint, const QString &titleText,
                     std::optional<QString> subtitleText, QWidget *parent)
    : QWidget(parent)
    , icon(iconName)
    , tint(iconTint)
    , iconFrame(new QWidget(this))
    , title(new QLabel(titleText, this))
    , subtitle(new QLabel(this))
{
    title->setTextFormat(Qt::PlainText);
    title->setFont(BPFont::system(18, QFont::DemiBold));
    // The title's line stays at the top of its label, level with the icon, however high the card makes it.
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setFont(BPFont::system(13));
    subtitle->setWordWrap(true);
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The heading is as high as its lines: room the card has to spare goes below it, never into it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    iconFrame->setFixedSize(iconWidth, iconHeight);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, (titleLineHeight(title) - iconHeight) / 2, 0, 0);
    iconColumn->addWidget(iconFrame);
    iconColumn->addStretch();
    auto *text = new QVBoxLayout;
    text->setSpacing(5);
    text->addWidget(title);
    text->addWidget(subtitle);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addLayout(iconColumn);
    row->addLayout(text, 1);
    setSubtitle(subtitleText);
}

void CardTitle::setSubtitle(const std::optional<QString> &text)
{
    subtitle->setText(text.value_or(QString()));
    subtitle->setVisible(text.has_value());
}

void CardTitle::setIconTint(const QColor &iconTint)
{
    tint = iconTint;
    update();
}

QRect CardTitle::iconRect() const
{
    return iconFrame->geometry();
}

int CardTitle::cardTitleLine() const
{
    return title->geometry().top() + titleLineHeight(title) / 2;
}

void CardTitle::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    PaletteLabel::setTextColour(title, bp.txt.toQColor());
    PaletteLabel::setTextColour(subtitle, bp.txt2.toQColor());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, icon, QRectF(iconRect()), tint);
}
