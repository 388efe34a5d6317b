// System-wide keyboard shortcuts: a combination in its stored form (a virtual key code and Carbon modifier bits)
// is grabbed for a callback that runs on the GUI thread each time the keys are pressed.
#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

namespace vantle::platform {

// The stored modifier bits: Command is Ctrl, Option is Alt, Control is Super.
namespace CarbonModifier {
constexpr quint32 command = 0x100;
constexpr quint32 shift = 0x200;
constexpr quint32 option = 0x800;
constexpr quint32 control = 0x1000;
constexpr quint32 all = command | shift | option | control;
}

class HotKeys {
public:
    // A live grab; destroying it releases the combination.
    class Grab {
    public:
        virtual ~Grab() = default;
    };

    virtual ~HotKeys() = default;

    // Grabs the combination; a held key's auto-repeat does not run onPress again. Nothing comes back when the
    // combination is refused: another program holds it, another grab of ours holds it, the key or a modifier
    // bit is unknown, or no global shortcuts can be had in this session.
    virtual std::unique_ptr<Grab> grab(quint32 keyCode, quint32 carbonModifiers, std::function<void()> onPress) = 0;
};

}
