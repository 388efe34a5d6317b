// Whether the desktop session is a Wayland one, where capturing the screen is not served yet.
#pragma once

// XDG_SESSION_TYPE is "wayland" or WAYLAND_DISPLAY is set.
bool isWaylandSession();
