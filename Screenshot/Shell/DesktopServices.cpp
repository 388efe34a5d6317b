// The desktop's services, made in the order they need each other.
#include "DesktopServices.h"

#include "platform/DispatchHooks.h"

#include <QCoreApplication>

DesktopServices::DesktopServices(const Choices &choices)
    : clipboard(dispatcher)
    , hotKeys(choices.log)
    , sound(&choices.log)
    , presentation(windowSystem, clock)
    , dialogs(windowList, QCoreApplication::applicationPid())
    , shutter(sound, dispatcher)
    , defaults(choices.defaults)
    , loginItem(choices.loginItem)
    , instance(choices.instance)
{
}

DesktopServices::~DesktopServices()
{
    setProcessWide(false);
}

void DesktopServices::setProcessWide(bool on)
{
    vantle::platform::DispatchHooks::install(on ? &dispatcher : nullptr);
    installShutterSound(on ? &shutter : nullptr);
}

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
