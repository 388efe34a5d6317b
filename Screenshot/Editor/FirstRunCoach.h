// The card the editor shows over its content the first times it opens: four lines pairing keys with what they
// do, and "Got it". Dismissing it ("Got it" or Return) stores "onboarding.editorCoachSeen". A press on the card
// bumps it: slightly larger, with an accent ring, until 180 ms after the last press.
#pragma once

#include "platform/Clock.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class BPButton;
class PressWatcher;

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

    FirstRunCoach(vantle::platform::SettingsStore &defaults, vantle::platform::Clock &clock,
                  std::function<void()> onDismiss, QWidget *parent = nullptr);
    ~FirstRunCoach() override;

    // Stores the flag and calls the dismiss closure.
    void dismiss();
    void bump();
    bool isBumping() const { return bumping; }
    BPButton *gotItButton() const { return gotIt; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    vantle::platform::SettingsStore &defaults;
    vantle::platform::Clock &clock;
    std::function<void()> onDismiss;
    BPButton *gotIt;
    PressWatcher *watcher;
    QWidget *ring = nullptr;
    bool bumping = false;
    std::unique_ptr<vantle::platform::Clock::Timer> bumpEnd;
};
