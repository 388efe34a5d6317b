// Picks one colour from anywhere on the screen (the eyedropper). The answer comes later, once: a colour, or
// nothing when the user cancelled.
#pragma once

#include <QColor>
#include <functional>
#include <optional>

class ColorSampler {
public:
    virtual ~ColorSampler() = default;
    virtual void sample(std::function<void(std::optional<QColor>)> done) = 0;
};
