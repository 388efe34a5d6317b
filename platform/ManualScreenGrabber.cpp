// A rectangle outside the screen fails as a monitor that changed under a real grab does.
#include "platform/ManualScreenGrabber.h"

namespace vantle::platform {

std::variant<ScreenGrab, GrabFailure> ManualScreenGrabber::grab(const QRect &nativeRect)
{
    // The check is copied under the lock and run without it. The mutex is not recursive, so a
    // check that calls setScreen() or setFailure() would otherwise lock it twice on the same
    // thread.
    std::function<void()> check;
    {
        const std::lock_guard lock(mutex);
        // Recorded before the outcome is known, so grabbedRects() also lists the grabs that fail.
        rects.append(nativeRect);
        check = duringGrab;
    }
    if (check)
        check();
    const std::lock_guard lock(mutex);
    // Read after the check has run, so a failure or picture set by the check already applies to
    // this grab.
    if (failure)
        return *failure;
    // The rectangle must lie wholly inside the picture: on a screen 100 wide, one starting at x 90
    // with width 20 fails. Before setScreen() the null image contains nothing, so each grab fails
    // here.
    if (nativeRect.isEmpty() || !screen.rect().contains(nativeRect))
        return GrabFailure{GrabFailure::Kind::Failed, QStringLiteral("the monitor changed during the capture")};
    return ScreenGrab{screen.copy(nativeRect).convertToFormat(QImage::Format_ARGB32_Premultiplied), grabTime, copyTime};
}

void ManualScreenGrabber::warmUp()
{
    const std::lock_guard lock(mutex);
    ++warmUps;
}

void ManualScreenGrabber::releasePixels()
{
    const std::lock_guard lock(mutex);
    ++releases;
}

void ManualScreenGrabber::setScreen(QImage picture)
{
    const std::lock_guard lock(mutex);
    screen = std::move(picture);
}

void ManualScreenGrabber::setFailure(std::optional<GrabFailure> next)
{
    const std::lock_guard lock(mutex);
    failure = std::move(next);
}

void ManualScreenGrabber::setTimings(double grabMilliseconds, double copyMilliseconds)
{
    const std::lock_guard lock(mutex);
    grabTime = grabMilliseconds;
    copyTime = copyMilliseconds;
}

void ManualScreenGrabber::setDuringGrab(std::function<void()> check)
{
    const std::lock_guard lock(mutex);
    duringGrab = std::move(check);
}

QList<QRect> ManualScreenGrabber::grabbedRects() const
{
    const std::lock_guard lock(mutex);
    return rects;
}

int ManualScreenGrabber::warmUpCount() const
{
    const std::lock_guard lock(mutex);
    return warmUps;
}

int ManualScreenGrabber::releaseCount() const
{
    const std::lock_guard lock(mutex);
    return releases;
}

}
