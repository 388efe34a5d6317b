// Reads the pixels of a rectangle of the screen, without the cursor: the still picture a capture freezes.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <variant>

namespace vantle::platform {

struct ScreenGrab {
    // Format_ARGB32_Premultiplied, every alpha 255; the size of the rectangle asked for.
    QImage image;
    // Reading the pixels from the display server.
    double grabMilliseconds = 0;
    // Making them a picture (setting alpha, or copying where the server handed over its own buffer).
    double copyMilliseconds = 0;
};

struct GrabFailure {
    enum class Kind { Failed, PermissionDenied };
    Kind kind = Kind::Failed;
    // Fixed lower-case English, read after "capture failed: ".
    QString description;
};

class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The rectangle in native pixels of the whole screen. Callable from any thread, one grab at a time.
    virtual std::variant<ScreenGrab, GrabFailure> grab(const QRect &nativeRect) = 0;
    // Prepares everything a grab needs and takes one throw-away grab, so the first capture is as fast as any;
    // meant for a utility thread. Errors are ignored: the next grab meets them again.
    virtual void warmUp() = 0;
    // Gives the memory kept for the next grab back to the system once no picture borrows it any more (at once
    // when none does), while the means of grabbing stay set up: for the time a copy of the picture is what is
    // shown. The next grab or warm-up fills that memory again, the grab at the cost of fresh pages.
    virtual void releasePixels() = 0;
};

}
