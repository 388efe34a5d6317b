// Showing, replacing and fading the tray toast. Cards are top-level windows owned here until they are gone.
#include "TrayToast.h"

#include "BlueprintPalette.h"
#include "ToastCard.h"
#include "ToastPlacement.h"

#include <QPropertyAnimation>

TrayToast::TrayToast(vantle::platform::WindowSystem &windowSystem, vantle::platform::Clock &clock,
                     std::function<QRect()> trayIconGeometry, std::chrono::milliseconds showTime, QObject *parent)
    : QObject(parent)
    , windowSystem(windowSystem)
    , clock(clock)
    , trayIconGeometry(std::move(trayIconGeometry))
    , showTime(showTime)
{
}

TrayToast::~TrayToast()
{
    pendingToastDismissal.reset();
    delete currentToastCard.data();
    for (const auto &card : retiredCards)
        delete card.data();
}

void TrayToast::showToast(const QString &title, const QString &detail)
{
    pendingToastDismissal.reset();
    if (currentToastCard) {
        // Replaced at once, without a fade.
        currentToastCard->hide();
        retire(currentToastCard);
        currentToastCard->deleteLater();
        emit toastRemoved();
    }
    auto *card = new ToastCard(title, detail, BlueprintPalette::forDesktop(), [this] { dismissToast(); },
                               windowSystem.hasCompositor());
    card->move(toastOrigin(card->size()));
    card->setWindowOpacity(0);
    card->show();
    fade(card, 1, fadeInTime, {});
    currentToastCard = card;
    pendingToastDismissal = clock.singleShot(showTime, [this] { dismissToast(); });
    emit toastShown(card);
}

void TrayToast::dismissToast()
{
    pendingToastDismissal.reset();
    if (!currentToastCard)
        return;
    ToastCard *card = currentToastCard;
    currentToastCard = nullptr;
    retire(card);
    fade(card, 0, fadeOutTime, [this, card] {
        card->hide();
        card->deleteLater();
        emit toastRemoved();
    });
}

void TrayToast::retire(ToastCard *card)
{
    std::erase_if(retiredCards, [](const QPointer<ToastCard> &retired) { return retired.isNull(); });
    retiredCards.emplace_back(card);
}

void TrayToast::fade(ToastCard *card, double to, std::chrono::milliseconds duration, std::function<void()> finished)
{
    // A fade-out may start while the fade-in still runs; the later fade takes over.
    for (auto *running : card->findChildren<QPropertyAnimation *>())
        running->stop();
    auto *animation = new QPropertyAnimation(card, "windowOpacity", card);
    animation->setDuration(static_cast<int>(duration.count()));
    animation->setEndValue(to);
    if (finished)
        connect(animation, &QPropertyAnimation::finished, this, std::move(finished));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

ToastCard *TrayToast::currentCard() const
{
    return currentToastCard;
}

bool TrayToast::hasPendingDismissal() const
{
    return pendingToastDismissal && pendingToastDismissal->isActive();
}

QPoint TrayToast::toastOrigin(QSize card) const
{
    return ToastPlacement::origin(card, trayIconGeometry ? trayIconGeometry() : QRect(),
                                  ToastPlacement::desktopScreens());
}
