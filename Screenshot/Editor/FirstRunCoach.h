// The card the editor shows over its content the first times it opens: four lines pairing keys with what they
// do, and "Got it". Dismissing it ("Got it", or Return as the window's default action) stores
// "onboarding.editorCoachSeen". It takes no keys of its own: the canvas keeps the tool letters it advertises.
// It slides in from the top edge of the canvas with a fade and leaves the same way; a press on the card bumps
// it (slightly larger on a spring, with an accent ring that fades in and out) until 180 ms after the last press.
#pragma once

#include "SpringAnimation.h"

#include "platform/Clock.h"

#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>

class BPButton;
class PressWatcher;
class QGraphicsEffect;

namespace vantle::platform {
class SettingsStore;
}

class FirstRunCoach : public QWidget {
    Q_OBJECT

public:
    struct Line {
        QStringList keys;
        QString text;
    };
    static const std::vector<Line> &lines();
    static constexpr std::chrono::milliseconds bumpDuration{180};
    // The coach's motion: in over 0.25 s, out over 0.2 s, both easing out; the ring in over 0.08 s and out over
    // 0.45 s; the bump's scale on a spring of response 0.26 s and damping fraction 0.5.
    static constexpr int arrivalMilliseconds = 250;
    static constexpr int departureMilliseconds = 200;
    static constexpr int ringInMilliseconds = 80;
    static constexpr int ringOutMilliseconds = 450;
    static constexpr double bumpedScale = 1.025;
    static constexpr SpringAnimation::Spring bumpSpring{0.26, 0.5};
    // The card's distance from the canvas's top edge, which it slides in and out across.
    static constexpr int inset = 12;

    FirstRunCoach(vantle::platform::SettingsStore &defaults, vantle::platform::Clock &clock,
                  std::function<void()> onDismiss, QWidget *parent = nullptr);
    ~FirstRunCoach() override;

    // Shows the card, sliding in.
    void present();
    // Slides the card out and deletes it once gone; it takes no presses meanwhile.
    void withdraw();
    // Stores the flag and calls the dismiss closure.
    void dismiss();
    void bump();
    bool isBumping() const { return bumping; }
    bool isLeaving() const { return leaving; }
    BPButton *gotItButton() const { return gotIt; }

    // The motion as drawn now: how far the card is in (0 out of sight above the canvas, 1 in place; its opacity
    // too), its scale, and the ring's opacity.
    double presence() const { return arrival.currentValue().toDouble(); }
    double scale() const { return bumpScale.value(); }
    double ringOpacity() const { return ringFade.currentValue().toDouble(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBumping(bool on);
    void motionChanged();

    vantle::platform::SettingsStore &defaults;
    vantle::platform::Clock &clock;
    std::function<void()> onDismiss;
    BPButton *gotIt;
    PressWatcher *watcher;
    QWidget *ring = nullptr;
    QGraphicsEffect *motion = nullptr;
    bool bumping = false;
    bool leaving = false;
    std::unique_ptr<vantle::platform::Clock::Timer> bumpEnd;
    QVariantAnimation arrival;
    QVariantAnimation ringFade;
    SpringAnimation bumpScale;
};
