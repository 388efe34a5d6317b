// The small card shown for a few seconds under the tray icon: one at a time, a new one replacing the old at once,
// gone after its time or on a click. It never activates the application, and it never stays over a window of
// ours that opens or moves under it: the card goes at once.
#pragma once

#include "platform/Clock.h"
#include "platform/WindowSystem.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ToastCard;

class TrayToast : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultShowTime{6000};
    static constexpr std::chrono::milliseconds fadeInTime{150};
    static constexpr std::chrono::milliseconds fadeOutTime{300};

    // The icon geometry is read at each toast; an empty rectangle means the tray gives none.
    TrayToast(vantle::platform::WindowSystem &windowSystem, vantle::platform::Clock &clock,
              std::function<QRect()> trayIconGeometry, std::chrono::milliseconds showTime = defaultShowTime,
              QObject *parent = nullptr);
    ~TrayToast() override;

    void showToast(const QString &title, const QString &detail);
    // Fades the toast out now and drops its scheduled dismissal; nothing happens when there is no toast.
    void dismissToast();

    // The card on screen, or null; a card that is fading out no longer counts.
    ToastCard *currentCard() const;
    bool hasPendingDismissal() const;
    // Where a card of this size goes now.
    QPoint toastOrigin(QSize card) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void toastShown(ToastCard *card);
    // A card has finished fading out and left the screen.
    void toastRemoved();

private:
    // Takes the current card off the screen at once, without a fade.
    void removeAtOnce();
    // The current card, no longer current and kept among the retired ones, with the watch of our windows ended
    // and no dismissal pending; null when no card is up.
    ToastCard *releaseCurrentCard();
    // Whether the object is a window of ours, other than a card, that the card lies over.
    bool coversWindow(QObject *object) const;
    // Keeps a card that left the current place until it is deleted, so none outlives the toast.
    void retire(ToastCard *card);
    void fade(ToastCard *card, double to, std::chrono::milliseconds duration, std::function<void()> finished);

    vantle::platform::WindowSystem &windowSystem;
    vantle::platform::Clock &clock;
    std::function<QRect()> trayIconGeometry;
    std::chrono::milliseconds showTime;
    QPointer<ToastCard> currentToastCard;
    std::vector<QPointer<ToastCard>> retiredCards;
    std::unique_ptr<vantle::platform::Clock::Timer> pendingToastDismissal;
};
