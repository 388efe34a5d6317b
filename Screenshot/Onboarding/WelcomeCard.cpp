/*
 * Builds the card as one centred column and keeps its two texts in the colours of the palette in
 * effect. The constructor creates the widgets, sets them between two stretches with the hint
 * below, and ties the button's click to the guide's next step. The text colours are left to
 * painting, which looks the palette up each time, so a new palette shows at the next repaint.
 */
#include "WelcomeCard.h"

#include "BPButton.h"
#include "BPFont.h"
#include "BPPrimaryButtonStyle.h"
#include "BlueprintEnvironment.h"
#include "MenuBarHint.h"
#include "OnboardingModel.h"
#include "PaletteLabel.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

}

WelcomeCard::WelcomeCard(OnboardingModel &guide, QWidget *parent)
    : QWidget(parent)
    , model(&guide)
    , icon(new QLabel(this))
    , title(textLabel(QStringLiteral("Welcome to Vantle Screenshot"), BPFont::system(22, QFont::DemiBold), this))
    , subtitle(textLabel(QStringLiteral("Fast captures, beautiful annotations."), BPFont::system(13), this))
    , getStarted(new BPButton(QStringLiteral("Get started"), std::make_unique<BPPrimaryButtonStyle>(true), this))
    , hint(new MenuBarHint(this))
{
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(96, 96);
    icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 22);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addWidget(subtitle);
    layout->addSpacing(22);
    layout->addWidget(getStarted, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(hint);
    // Focus given to the card lands on the button, so the card needs no key handling of its own.
    setFocusProxy(getStarted);
    connect(getStarted, &QAbstractButton::clicked, this, [this] {
        // The guide is held weakly: a click that comes after it has gone does nothing.
        if (model)
            model->next();
    });
}

// Qt paints a parent before its children, so the labels have these colours before they draw
// themselves.
void WelcomeCard::paintEvent(QPaintEvent *event)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    PaletteLabel::setTextColour(title, bp.txt.toQColor());
    PaletteLabel::setTextColour(subtitle, bp.txt2.toQColor());
    QWidget::paintEvent(event);
}
