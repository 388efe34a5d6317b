// The capture service's window capture and image-file opening.
#include "CaptureService.h"

void CaptureService::captureWindow(std::optional<std::chrono::nanoseconds>, std::function<void(Outcome)> completion)
{
    completion(Outcome::cancelled());
}

std::optional<CapturedImage> CaptureService::loadImage(const QString &)
{
    return std::nullopt;
}
