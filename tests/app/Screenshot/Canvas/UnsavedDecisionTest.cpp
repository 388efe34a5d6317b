// The unsaved-changes check as a table of plain facts: when it runs, and what settles the edits.
#include "UnsavedDecision.h"

#include <gtest/gtest.h>

namespace {

using Outcome = UnsavedDecision::Outcome;

// An empty result means the facts settle nothing yet and the check has to run; true lets the
// caller go on at once, and false turns the request away. The entry's flags stand for a window,
// that window being open, a document, and a check already waiting. The last row fixes the
// precedence: a waiting check gives false even when the window is gone, although a missing window
// alone would give true.
TEST(UnsavedDecisionTest, admitTable)
{
    struct Row {
        const char *name;
        UnsavedDecision::Entry entry;
        std::optional<bool> expected;
    };
    const Row rows[] = {
        {"open editor window with a document: the check runs", {true, true, true, false}, std::nullopt},
        {"no window", {false, false, true, false}, true},
        {"window closed", {true, false, true, false}, true},
        {"no document", {true, true, false, false}, true},
        {"a second request while one waits", {true, true, true, true}, false},
        {"a second request, window since gone", {false, false, false, true}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnsavedDecision::admit(row.entry), row.expected);
    }
}

// Several rows differ in one fact only, to fix which fact wins. The sample image gives Yes despite
// unsaved changes, and a ready auto-save writes even when the latest edit was already copied. An
// auto-save state that is not known counts as off: with a copy the answer is Yes, without one it
// is Ask.
TEST(UnsavedDecisionTest, decideTable)
{
    struct Row {
        const char *name;
        UnsavedDecision::Facts facts;
        Outcome expected;
    };
    // isSample, unsavedChanges, canSaveBeforeClose, copiedLatest, autoSaveReady
    const Row rows[] = {
        {"the sample image", {true, true, true, false, false}, Outcome::Yes},
        {"no annotations", {false, false, true, false, false}, Outcome::Yes},
        {"no editor window to save through", {false, true, false, false, false}, Outcome::Yes},
        {"copied, auto-save off", {false, true, true, true, false}, Outcome::Yes},
        {"copied, auto-save not said", {false, true, true, true, std::nullopt}, Outcome::Yes},
        {"copied, auto-save ready: written anyway", {false, true, true, true, true}, Outcome::SilentSave},
        {"auto-save ready", {false, true, true, false, true}, Outcome::SilentSave},
        {"auto-save off, not copied", {false, true, true, false, false}, Outcome::Ask},
        {"auto-save not said, not copied", {false, true, true, false, std::nullopt}, Outcome::Ask},
    };
    for (const Row &row : rows) {
        // The row's name is added to any failure below, and EXPECT lets the remaining rows run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UnsavedDecision::decide(row.facts), row.expected);
    }
}

TEST(UnsavedDecisionTest, afterTheSilentWrite)
{
    // The first argument says whether the write succeeded, the second whether the clipboard holds
    // the latest edit. After a good write the clipboard makes no difference.
    EXPECT_EQ(UnsavedDecision::afterSilentSave(true, false), Outcome::Yes);
    EXPECT_EQ(UnsavedDecision::afterSilentSave(true, true), Outcome::Yes);
    // A failed write lets the quit go on only when the clipboard holds the latest edit.
    EXPECT_EQ(UnsavedDecision::afterSilentSave(false, true), Outcome::Yes);
    // Neither the disk nor the clipboard has the edit, so the user must be asked.
    EXPECT_EQ(UnsavedDecision::afterSilentSave(false, false), Outcome::Ask);
}

}
