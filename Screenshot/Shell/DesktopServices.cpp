// The desktop's services, made in the order they need each other.
#include "DesktopServices.h"

#include "ColorPanelLink.h"

#include "platform/DispatchHooks.h"

#include <QColorDialog>
#include <QCoreApplication>

// Members are built in the order the header declares them, not in the order listed here, so the
// dispatcher exists before the clipboard and the grabber before the sampler. The log member is
// declared near the end, which is why the sound and the hot keys take the log from `choices`.
DesktopServices::DesktopServices(const Choices &choices)
    : clipboard(dispatcher)
    , hotKeys(choices.log)
    , sound(&choices.log)
    , sampler(grabber)
    , presentation(windowSystem, clock)
    , dialogs(windowList, QCoreApplication::applicationPid())
    , shutter(sound, dispatcher)
    , log(choices.log)
    , defaults(choices.defaults)
    , loginItem(choices.loginItem)
    , instance(choices.instance)
{
}

DesktopServices::~DesktopServices()
{
    // Runs before the members are destroyed, so no process-wide hook is left pointing at one of
    // them.
    setProcessWide(false);
}

void DesktopServices::setProcessWide(bool on)
{
    ColorPanelLink &panel = ColorPanelLink::shared();
    if (!on && panel.isLinked())
        panel.dialog()->hide();
    panel.setFrameStore(on ? &defaults : nullptr);
    panel.setWindowSystem(on ? &windowSystem : nullptr);
    vantle::platform::DispatchHooks::install(on ? &dispatcher : nullptr);
    installShutterSound(on ? &shutter : nullptr);
}

// The result refers to members of this object and must not be used after it is destroyed.
ShellServices DesktopServices::shellServices()
{
    ShellServices services{clock,        dispatcher, defaults, loginItem, windowSystem, hotKeys, instance,
                           presentation, CaptureServices{monitors, grabber, hider, permission, clipboard,
                                                         dispatcher, clock}};
    services.cursor = &cursor;
    services.dialogs = &dialogs;
    services.sessionEvents = &sessionEvents;
    services.windowList = &windowList;
    return services;
}

// Like shellServices(), this hands out pointers to members, so the editor has to go before this
// object does.
CanvasServices DesktopServices::canvasServices()
{
    CanvasServices services{clock, defaults, log, windowSystem};
    services.colorSampler = &sampler;
    services.clipboard = &clipboard;
    services.keyState = &keyState;
    services.presentation = &presentation;
    services.heapTrimmer = &heapTrimmer;
    return services;
}
