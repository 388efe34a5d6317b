#include "UnsavedDecision.h"

std::optional<bool> UnsavedDecision::admit(const Entry &entry)
{
    if (entry.hasWindow && entry.windowOpen && entry.hasDocument && !entry.confirming)
        return std::nullopt;
    return !entry.confirming;
}

UnsavedDecision::Outcome UnsavedDecision::decide(const Facts &facts)
{
    if (facts.isSample || !facts.unsavedChanges || !facts.canSaveBeforeClose)
        return Outcome::Yes;
    const bool autoSaveReady = facts.autoSaveReady.value_or(false);
    if (facts.copiedLatest && !autoSaveReady)
        return Outcome::Yes;
    return autoSaveReady ? Outcome::SilentSave : Outcome::Ask;
}

UnsavedDecision::Outcome UnsavedDecision::afterSilentSave(bool saved, bool copiedLatest)
{
    return saved || copiedLatest ? Outcome::Yes : Outcome::Ask;
}
