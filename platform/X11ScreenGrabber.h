// Grabs from the X server's root window through MIT-SHM into one shared segment sized for the root, kept while
// the root keeps its size; a picture made from it borrows the segment instead of copying 59 MB at 5K. Released,
// the segment stays attached at its size while its pages go back to the system.
#pragma once

#include "platform/ScreenGrabber.h"

#include <memory>
#include <mutex>

namespace vantle::platform {

class X11ScreenGrabber final : public ScreenGrabber {
public:
    // Connects on first use, on a connection of its own, to the display named (nullptr: $DISPLAY).
    explicit X11ScreenGrabber(const char *display = nullptr);
    ~X11ScreenGrabber() override;

    std::variant<ScreenGrab, GrabFailure> grab(const QRect &nativeRect) override;
    void warmUp() override;
    void releasePixels() override;

    // How the last grab read its pixels, for the benchmark's report.
    bool usesSharedMemory() const;
    // Segments made so far (a picture still borrowing the segment makes a grab make another).
    int segmentsMade() const;
    qint64 segmentBytes() const;
    // The bytes of the segment in memory now (pages given back are not).
    qint64 residentSegmentBytes() const;

    struct Connection;
    struct Segment;

private:
    std::variant<ScreenGrab, GrabFailure> grabLocked(const QRect &nativeRect);
    std::variant<ScreenGrab, GrabFailure> grabShared(const QRect &nativeRect, QSize rootSize);
    std::variant<ScreenGrab, GrabFailure> grabCopied(const QRect &nativeRect);

    mutable std::mutex mutex;
    QByteArray displayName;
    std::shared_ptr<Connection> connection;
    std::shared_ptr<Segment> segment;
    int madeSegments = 0;
};

}
