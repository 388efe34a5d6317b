// The decisions of the unsaved-changes check before a close or a quit, over plain facts: whether the check runs
// at all, and then whether the edits need nothing, a silent write to the auto-save folder, or the question.
#pragma once

#include <optional>

class UnsavedDecision {
public:
    struct Entry {
        bool hasWindow = false;
        bool windowOpen = false;
        bool hasDocument = false;
        // Another check already waits for a save or an answer.
        bool confirming = false;
    };

    struct Facts {
        bool isSample = false;
        // Annotations that are in no saved image (an open text edit already committed).
        bool unsavedChanges = false;
        // The editor window's save-before-close is there to call.
        bool canSaveBeforeClose = false;
        // The latest edit is what was last copied to the clipboard.
        bool copiedLatest = false;
        // Whether auto-save can write now; none when the editor window does not say.
        std::optional<bool> autoSaveReady;
    };

    enum class Outcome { Yes, SilentSave, Ask };

    // The answer when the check does not run: yes without an open editor window or document, no while another
    // check waits. None when the check goes on.
    static std::optional<bool> admit(const Entry &entry);
    static Outcome decide(const Facts &facts);
    // After the silent write: yes when it worked or the clipboard holds the latest edit, else the question.
    static Outcome afterSilentSave(bool saved, bool copiedLatest);
};
