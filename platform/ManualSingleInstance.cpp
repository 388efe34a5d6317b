/*
 * Answers claims and sends with preset values while recording them, and hands delivered files
 * straight to the registered handler on the caller's thread.
 */
#include "platform/ManualSingleInstance.h"

namespace vantle::platform {

SingleInstance::Claim ManualSingleInstance::claim()
{
    ++claims;
    return claimAnswer;
}

bool ManualSingleInstance::sendFiles(const QStringList &files, std::chrono::milliseconds)
{
    messages.push_back(files);
    return ownerAnswers;
}

void ManualSingleInstance::setFilesHandler(std::function<void(const QStringList &)> filesHandler)
{
    handler = std::move(filesHandler);
}

void ManualSingleInstance::release()
{
    // Only the flag changes; the handler stays registered and deliver() still reaches it.
    released = true;
}

bool ManualSingleInstance::deliver(const QStringList &files)
{
    if (!handler)
        return false;
    handler(files);
    return true;
}

}
