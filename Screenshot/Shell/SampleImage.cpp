/*
 * Ignores the requested size and returns an empty optional each time.
 */
#include "SampleImage.h"

std::optional<CapturedImage> makeSampleImage(double, double)
{
    return std::nullopt;
}
