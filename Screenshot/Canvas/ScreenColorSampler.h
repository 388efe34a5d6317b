// The eyedropper: freezes the screen under the pointer (our own windows included, so the capture being edited
// can be sampled too), shows it in a full-screen window with a loupe, and answers with the pixel the user
// clicks, or nothing for Escape, another button or a screen that cannot be read.
#pragma once

#include "ColorSampler.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace vantle::platform {
class ScreenGrabber;
}

class ScreenColorSampler : public ColorSampler {
public:
    explicit ScreenColorSampler(vantle::platform::ScreenGrabber &grabber);
    ~ScreenColorSampler() override;

    // A second request while one is open ends the first with nothing.
    void sample(std::function<void(std::optional<QColor>)> done) override;
    // The frozen screen's window while a request is open; null otherwise.
    QWidget *window() const;

private:
    vantle::platform::ScreenGrabber &grabber;
    QPointer<QWidget> open;
};
