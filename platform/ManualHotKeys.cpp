// Grabs live in a state shared with their handles, so a handle outliving the double releases nothing harmful.
#include "platform/ManualHotKeys.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace vantle::platform {

using Combination = std::pair<quint32, quint32>;

struct ManualHotKeys::State {
    struct Held {
        quint64 id;
        Combination combination;
        std::function<void()> onPress;
    };

    std::vector<Held> grabs;
    std::set<Combination> elsewhere;
    bool available = true;
    quint64 nextId = 1;
    int requests = 0;

    // The pointer leads into the grabs vector, so it holds only until a grab is added or erased;
    // nullptr means that no grab has the combination.
    const Held *find(const Combination &combination) const
    {
        const auto found = std::find_if(grabs.begin(), grabs.end(),
                                        [&](const Held &held) { return held.combination == combination; });
        return found == grabs.end() ? nullptr : &*found;
    }
};

namespace {

// The handle given to the caller: destroying it is what ends the grab. It refers to the state
// weakly, so it does not keep the state alive once the double is gone.
class ManualGrab final : public HotKeys::Grab {
public:
    ManualGrab(std::weak_ptr<ManualHotKeys::State> state, quint64 id)
        : state(std::move(state))
        , id(id)
    {
    }

    ~ManualGrab() override
    {
        // The lock yields null after the double has been destroyed, and then there is no list left
        // to erase from.
        if (const auto shared = state.lock())
            std::erase_if(shared->grabs, [this](const auto &held) { return held.id == id; });
    }

private:
    std::weak_ptr<ManualHotKeys::State> state;
    quint64 id;
};

}

ManualHotKeys::ManualHotKeys()
    : state(std::make_shared<State>())
{
}

ManualHotKeys::~ManualHotKeys() = default;

std::unique_ptr<HotKeys::Grab> ManualHotKeys::grab(quint32 keyCode, quint32 carbonModifiers,
                                                   std::function<void()> onPress)
{
    ++state->requests;
    const Combination combination{keyCode, carbonModifiers};
    // A combination can be held once at a time: a second grab of key 5 with modifiers 1 gets
    // nullptr while the first handle lives, and succeeds after that handle is destroyed. A refusal
    // uses up no id and drops onPress.
    if (!state->available || state->elsewhere.contains(combination) || state->find(combination))
        return nullptr;
    const quint64 id = state->nextId++;
    state->grabs.push_back({id, combination, std::move(onPress)});
    return std::make_unique<ManualGrab>(state, id);
}

void ManualHotKeys::holdElsewhere(quint32 keyCode, quint32 carbonModifiers)
{
    // This affects later grabs only. A grab already made for the same combination stays in the
    // list and can still be pressed.
    state->elsewhere.insert({keyCode, carbonModifiers});
}

void ManualHotKeys::releaseElsewhere(quint32 keyCode, quint32 carbonModifiers)
{
    state->elsewhere.erase({keyCode, carbonModifiers});
}

void ManualHotKeys::setAvailable(bool available)
{
    state->available = available;
}

bool ManualHotKeys::press(quint32 keyCode, quint32 carbonModifiers)
{
    const auto *held = state->find({keyCode, carbonModifiers});
    if (!held)
        return false;
    // A copy: the callback may release its own grab.
    const auto onPress = held->onPress;
    // An empty callback is skipped, since calling an empty std::function throws, yet the press
    // still counts as handled because the combination is held.
    if (onPress)
        onPress();
    return true;
}

bool ManualHotKeys::isGrabbed(quint32 keyCode, quint32 carbonModifiers) const
{
    return state->find({keyCode, carbonModifiers}) != nullptr;
}

int ManualHotKeys::grabCount() const
{
    return static_cast<int>(state->grabs.size());
}

int ManualHotKeys::requestCount() const
{
    return state->requests;
}

}
