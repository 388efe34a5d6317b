// The test double of the screen grabber: grabs cut the rectangle out of a screen picture the test sets, or fail
// as the test says; it counts grabs, warm-ups and releases and can run a test's check in the middle of a grab.
#pragma once

#include "platform/ScreenGrabber.h"

#include <QList>
#include <functional>
#include <mutex>
#include <optional>

namespace vantle::platform {

class ManualScreenGrabber final : public ScreenGrabber {
public:
    std::variant<ScreenGrab, GrabFailure> grab(const QRect &nativeRect) override;
    void warmUp() override;
    void releasePixels() override;

    // The whole screen in native pixels, its top-left at the root's origin.
    void setScreen(QImage screen);
    // Every grab fails so until cleared.
    void setFailure(std::optional<GrabFailure> failure);
    void setTimings(double grabMilliseconds, double copyMilliseconds);
    // Runs inside each grab, before the pixels are read.
    void setDuringGrab(std::function<void()> check);

    QList<QRect> grabbedRects() const;
    int warmUpCount() const;
    int releaseCount() const;

private:
    mutable std::mutex mutex;
    QImage screen;
    std::optional<GrabFailure> failure;
    double grabTime = 0;
    double copyTime = 0;
    std::function<void()> duringGrab;
    QList<QRect> rects;
    int warmUps = 0;
    int releases = 0;
};

}
