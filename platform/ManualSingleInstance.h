// The test double of the single running copy: the test says whether another copy runs and what it answers, sees
// what was sent, and delivers messages to the owner by hand.
#pragma once

#include "platform/SingleInstance.h"

#include <optional>
#include <vector>

namespace vantle::platform {

class ManualSingleInstance final : public SingleInstance {
public:
    Claim claim() override;
    bool sendFiles(const QStringList &files, std::chrono::milliseconds timeout) override;
    void setFilesHandler(std::function<void(const QStringList &files)> handler) override;
    void release() override;

    // What claim() answers; Owner unless told otherwise.
    void setClaim(Claim claim) { claimAnswer = claim; }
    // Whether the other copy answers a message.
    void setOwnerAnswers(bool answers) { ownerAnswers = answers; }
    // Hands a message to this copy's handler as the owner would receive it; false without a handler.
    bool deliver(const QStringList &files);

    int claimCount() const { return claims; }
    bool isReleased() const { return released; }
    // Each message sent by sendFiles, in order.
    const std::vector<QStringList> &sent() const { return messages; }

private:
    Claim claimAnswer = Claim::Owner;
    bool ownerAnswers = true;
    int claims = 0;
    bool released = false;
    std::vector<QStringList> messages;
    std::function<void(const QStringList &)> handler;
};

}
