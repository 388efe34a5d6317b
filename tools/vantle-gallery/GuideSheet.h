// vantle-gallery --guide: every state of the first-run guide's cards, each drawn in the dark and the light
// palette from a guide model on the platform doubles, tiled into one picture for reviews.
#pragma once

#include <QImage>
#include <functional>

namespace GuideSheet {

// Sets the desktop's appearance, dark or light, before a palette's windows are made.
using Appearance = std::function<void(bool dark)>;

QImage render(const Appearance &setAppearance);

}
