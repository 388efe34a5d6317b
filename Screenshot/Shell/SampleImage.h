// The built-in sample picture the guide opens in the editor when the user tries the editor before granting
// screen access.
//
// For now none is drawn: makeSampleImage answers none, and the caller then does nothing.
#pragma once

#include "CapturedImage.h"

#include <optional>

// Width and height in points.
std::optional<CapturedImage> makeSampleImage(double width, double height);
