// The platform doubles a capture service runs over in the tests, held in one place so that every capture
// fixture arranges the same screen, grabber and clipboard; each fixture brings the clock it drives.
#pragma once

#include "CaptureService.h"

#include "platform/ManualMonitorProvider.h"
#include "platform/ManualOwnWindowHider.h"
#include "platform/ManualScreenGrabber.h"
#include "platform/ManualScreenPermission.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/MemoryClipboard.h"
#include "platform/MemorySettingsStore.h"

struct CaptureDoubles {
    // The services over these doubles, timed by the fixture's clock.
    CaptureServices captureServices(vantle::platform::Clock &clock)
    {
        return {monitors, grabber, hider, permission, clipboard, dispatcher, clock};
    }

    vantle::platform::ManualMonitorProvider monitors;
    vantle::platform::ManualScreenGrabber grabber;
    vantle::platform::ManualOwnWindowHider hider;
    vantle::platform::ManualScreenPermission permission;
    vantle::platform::MemoryClipboard clipboard;
    vantle::platform::ManualTaskDispatcher dispatcher;
    vantle::platform::MemorySettingsStore defaults;
};
