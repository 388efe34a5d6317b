// The real desktop's platform services, made once by a program on X11 around the log, the user defaults, the
// login item and the single-copy guard it chooses (the guard's network module stays with the programs that
// link it), and the application delegate's and the editor's services over them. The program and every driver
// that stands in for it take their services from here, so a service the program lacks is lacking in the tests.
#pragma once

#include "CanvasServices.h"
#include "ScreenColorSampler.h"
#include "ShellServices.h"
#include "ShutterSound.h"
#include "SystemDialogs.h"
#include "WindowPresentation.h"

#include "platform/CanberraEventSound.h"
#include "platform/DBusSessionEvents.h"
#include "platform/GlibcHeapTrimmer.h"
#include "platform/QtClipboard.h"
#include "platform/QtTaskDispatcher.h"
#include "platform/SystemClock.h"
#include "platform/X11CursorVisibility.h"
#include "platform/X11HotKeys.h"
#include "platform/X11KeyState.h"
#include "platform/X11MonitorProvider.h"
#include "platform/X11OwnWindowHider.h"
#include "platform/X11ScreenGrabber.h"
#include "platform/X11ScreenPermission.h"
#include "platform/X11WindowList.h"
#include "platform/X11WindowSystem.h"

namespace vantle::platform {
class Log;
}

class DesktopServices {
public:
    // What the program chooses itself; all of it outlives these services.
    struct Choices {
        vantle::platform::Log &log;
        vantle::platform::SettingsStore &defaults;
        vantle::platform::LoginItem &loginItem;
        vantle::platform::SingleInstance &instance;
    };

    explicit DesktopServices(const Choices &choices);
    // Gives up the process-wide hooks if the program has not.
    ~DesktopServices();
    DesktopServices(const DesktopServices &) = delete;
    DesktopServices &operator=(const DesktopServices &) = delete;

    // Everything the capture, its overlay and the window capture need; what the guide and the tray add is the
    // program's to fill in.
    ShellServices shellServices();
    // Everything the editor window and its canvas need: the clipboard, the keyboard, the eyedropper and the
    // presentation that brings the window forward. The colour dialog is the process's one.
    CanvasServices canvasServices();

    // Makes these the process's task dispatcher and shutter sound, and hands the process's colour dialog the
    // defaults its frame is kept in and the window manager's border; or (false) gives all of it up again, an
    // open colour dialog hidden first so it stores its frame as closing it would. A program gives them up before
    // its delegate goes, so the engine's last tasks run at once instead of being posted to a loop that has ended.
    void setProcessWide(bool on);

    vantle::platform::SystemClock clock;
    vantle::platform::QtTaskDispatcher dispatcher;
    vantle::platform::X11WindowSystem windowSystem;
    vantle::platform::QtClipboard clipboard;
    vantle::platform::X11HotKeys hotKeys;
    vantle::platform::X11MonitorProvider monitors;
    vantle::platform::X11ScreenGrabber grabber;
    vantle::platform::X11OwnWindowHider hider;
    vantle::platform::X11ScreenPermission permission;
    vantle::platform::X11CursorVisibility cursor;
    vantle::platform::X11WindowList windowList;
    vantle::platform::DBusSessionEvents sessionEvents;
    vantle::platform::CanberraEventSound sound;
    vantle::platform::X11KeyState keyState;
    vantle::platform::GlibcHeapTrimmer heapTrimmer;
    ScreenColorSampler sampler;
    WindowPresentation presentation;
    SystemDialogs dialogs;
    ShutterSound shutter;

private:
    vantle::platform::Log &log;
    vantle::platform::SettingsStore &defaults;
    vantle::platform::LoginItem &loginItem;
    vantle::platform::SingleInstance &instance;
};
