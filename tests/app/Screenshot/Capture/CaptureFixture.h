// A capture service over the platform doubles, for the capture tests: a screen picture the grabber cuts from, a
// monitor provider, a hider, a clipboard, a dispatcher that runs nothing until told, an in-memory log, and a
// clock whose precise time moves a fixed step at every reading, so every measured stage takes that step.
#pragma once

#include "CaptureDoubles.h"
#include "CaptureService.h"

#include "platform/ManualClock.h"
#include "platform/MemoryLog.h"

#include <chrono>

class SteppingClock final : public vantle::platform::Clock {
public:
    explicit SteppingClock(std::chrono::nanoseconds step)
        : step(step)
    {
    }
    std::chrono::milliseconds now() const override { return manual.now(); }
    std::chrono::nanoseconds preciseNow() const override
    {
        precise += step;
        return precise;
    }
    QDateTime currentDateTime() const override { return manual.currentDateTime(); }
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> action) override
    {
        return manual.singleShot(delay, std::move(action));
    }

private:
    vantle::platform::ManualClock manual;
    std::chrono::nanoseconds step;
    mutable std::chrono::nanoseconds precise{0};
};

// A picture whose every pixel tells its position: red = x, green = y (both modulo 256), blue 0x40, opaque.
QImage positionPattern(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied);
// A monitor of the given logical frame and pixel ratio whose native rectangle follows from them.
vantle::platform::Monitor monitorOf(quint32 id, const QRect &frame, double pixelRatio);

class CaptureFixture : public CaptureDoubles {
public:
    CaptureFixture();
    ~CaptureFixture();

    // Monitor 7: 640 × 400 at the origin, ratio 1, over a 640 × 400 screen of the position pattern.
    vantle::platform::Monitor monitor;

    SteppingClock clock{std::chrono::microseconds(250)};
    vantle::platform::MemoryLog log;
    CaptureService service;
};
