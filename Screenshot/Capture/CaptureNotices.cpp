#include "CaptureNotices.h"

void showReadyAlert(const std::optional<QString> &)
{
}

void showCaptureFailedAlert(std::function<void()> closed)
{
    if (closed)
        closed();
}
