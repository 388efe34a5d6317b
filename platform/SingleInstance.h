// One running copy a user: the first copy owns a lock for its whole life and listens for messages; a later copy
// finds the lock held and hands its files to the owner instead of running.
#pragma once

#include <QStringList>
#include <chrono>
#include <functional>

namespace vantle::platform {

class SingleInstance {
public:
    enum class Claim {
        // This copy holds the lock and listens.
        Owner,
        // Another live copy holds the lock.
        RunningElsewhere,
        // No lock could be made (no usable runtime folder): this copy runs without a guard.
        Unguarded,
    };

    virtual ~SingleInstance() = default;

    // Takes the lock when no live copy holds it (a dead holder's lock is taken over) and starts listening.
    virtual Claim claim() = 0;
    // As a later copy: hands the files (absolute paths, maybe none) to the owner. True when the owner answered
    // within the timeout; never waits longer.
    virtual bool sendFiles(const QStringList &files, std::chrono::milliseconds timeout) = 0;
    // As the owner: the handler runs on the main thread with the files of each message received.
    virtual void setFilesHandler(std::function<void(const QStringList &files)> handler) = 0;
    // Stops listening and lets go of the lock; a later claim in another process then succeeds.
    virtual void release() = 0;
};

}
