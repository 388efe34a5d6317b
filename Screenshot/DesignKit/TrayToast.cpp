// Showing, replacing and fading the tray toast. Cards are top-level windows owned here until they are gone.
#include "TrayToast.h"

#include "BlueprintPalette.h"
#include "ToastCard.h"
#include "ToastPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPropertyAnimation>
#include <QWidget>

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
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    pendingToastDismissal.reset();
    delete currentToastCard.data();
    for (const auto &card : retiredCards)
        delete card.data();
}

void TrayToast::showToast(const QString &title, const QString &detail)
{
    // Replaced at once, without a fade.
    removeAtOnce();
    auto *card = new ToastCard(title, detail, BlueprintPalette::forDesktop(), [this] { dismissToast(); },
                               windowSystem.hasCompositor());
    card->move(toastOrigin(card->size()));
    card->setWindowOpacity(0);
    card->show();
    fade(card, 1, fadeInTime, {});
    currentToastCard = card;
    pendingToastDismissal = clock.singleShot(showTime, [this] { dismissToast(); });
    // Watching every window's showing and moving costs a little; only while a card is up.
    qApp->installEventFilter(this);
    emit toastShown(card);
}

ToastCard *TrayToast::releaseCurrentCard()
{
    pendingToastDismissal.reset();
    qApp->removeEventFilter(this);
    ToastCard *card = currentToastCard;
    currentToastCard = nullptr;
    if (card)
        retire(card);
    return card;
}

void TrayToast::removeAtOnce()
{
    ToastCard *card = releaseCurrentCard();
    if (!card)
        return;
    card->hide();
    card->deleteLater();
    emit toastRemoved();
}

// A window of ours that opens where the card is (an editor placed at the tray's corner, a dialog) is what the user
// is about to use: the card would hide part of it for seconds, so it goes at once. The window's place is known
// only once the window manager has placed it, so moves and resizes count as much as the showing.
bool TrayToast::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (coversWindow(watched))
            removeAtOnce();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TrayToast::coversWindow(QObject *object) const
{
    if (!currentToastCard || !object->isWidgetType())
        return false;
    auto *window = static_cast<QWidget *>(object);
    if (!window->isWindow() || !window->isVisible() || qobject_cast<ToastCard *>(window))
        return false;
    // Menus and tooltips come and go under the pointer; the card does not have to make way for them.
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return false;
    return window->frameGeometry().intersects(currentToastCard->frameGeometry());
}

void TrayToast::dismissToast()
{
    ToastCard *card = releaseCurrentCard();
    if (!card)
        return;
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
