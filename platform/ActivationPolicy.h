// Whether the application shows in the taskbar: while it lives only in the system tray its windows stay out of
// the taskbar (accessory); while it puts a window in front of the user they show there (regular).
#pragma once

namespace vantle::platform {

enum class ActivationPolicy {
    Regular = 0,
    Accessory = 1,
};

}
