#include "CaptureFocus.h"

void CaptureFocus::start()
{
}

std::optional<CaptureFocus::Snapshot> CaptureFocus::takeSnapshot()
{
    return std::nullopt;
}

void CaptureFocus::handBack(const Snapshot &)
{
}

bool CaptureFocus::readyNoticeDue(bool, vantle::platform::SettingsStore &)
{
    return false;
}

void CaptureFocus::showRunningToast(const std::optional<QString> &)
{
}
