// The test double of the hot keys: the test says which combinations the desktop refuses and presses grabbed
// combinations by hand.
#pragma once

#include "platform/HotKeys.h"

#include <memory>

namespace vantle::platform {

class ManualHotKeys final : public HotKeys {
public:
    ManualHotKeys();
    ~ManualHotKeys() override;

    std::unique_ptr<Grab> grab(quint32 keyCode, quint32 carbonModifiers, std::function<void()> onPress) override;

    // Another program holds the combination, so grabbing it is refused.
    void holdElsewhere(quint32 keyCode, quint32 carbonModifiers);
    void releaseElsewhere(quint32 keyCode, quint32 carbonModifiers);
    // Without a way to receive key presses (no X11 session) every grab is refused.
    void setAvailable(bool available);

    // Presses the combination: runs the grab's callback; false when nothing of ours holds it.
    bool press(quint32 keyCode, quint32 carbonModifiers);
    bool isGrabbed(quint32 keyCode, quint32 carbonModifiers) const;
    int grabCount() const;
    // Every grab request made so far, refused or not.
    int requestCount() const;

    struct State;

private:
    std::shared_ptr<State> state;
};

}
