// The guide's screen permission flow on the scripted permission: granted at once as on X11, never asked then
// granted later, withdrawn, the refused form, the re-check that lives only on the permission step, and the
// watch for the desktop's prompt that opens the settings itself after eight checks without one.
#include "GuideFixture.h"

#include "platform/SettingsStore.h"

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using Step = OnboardingStep;

namespace {

// Follows the permission step on a scripted permission, with two kinds of timed work moved by the
// manual clock. Entering the step reads access and starts a re-check every second; opening the
// settings starts a short watch for the desktop's prompt. Leaving the step ends the re-check, and
// destroying the model ends both. Changing the scripted access therefore shows in the model only
// after a re-check, a request or a new entry.
class OnboardingPermissionTest : public GuideFixture {};

}

TEST_F(OnboardingPermissionTest, grantedAtOnceShowsAccessOnAndStaysWatching)
{
    const auto model = makeModel(fullGuide(), Step::Permission);
    EXPECT_TRUE(model->granted());
    model->enter(Step::Permission);
    // The re-check runs even with access on, so that a later withdrawal is noticed.
    EXPECT_TRUE(model->isPolling());
    EXPECT_FALSE(model->waitingForGrant());
    EXPECT_EQ(permission.requestCount(), 0) << "no prompt for reading alone";
}

TEST_F(OnboardingPermissionTest, aRequestThatIsNotGrantedWaitsUntilTheRecheckSeesTheGrant)
{
    permission.setAccess(false);
    const auto model = makeModel(fullGuide(), Step::Permission);
    model->enter(Step::Permission);
    EXPECT_FALSE(model->asked());
    EXPECT_FALSE(model->askedBefore());
    model->requestPermission();
    EXPECT_EQ(permission.requestCount(), 1);
    EXPECT_TRUE(defaults.value("permission.screenRecording.asked").toBool(false));
    EXPECT_TRUE(model->asked());
    // askedBefore is fixed when the model is created, whereas asked follows the request just made.
    EXPECT_FALSE(model->askedBefore()) << "as it was when the guide opened";
    EXPECT_TRUE(model->waitingForGrant());
    clock.advance(3s);
    EXPECT_TRUE(model->waitingForGrant());
    permission.setAccess(true);
    // Three re-checks have passed without a grant. The fourth falls at 4 s, so at 3.999 s the
    // model still has the old answer and 1 ms later the new one.
    clock.advance(999ms);
    EXPECT_FALSE(model->granted());
    clock.advance(1ms);
    EXPECT_TRUE(model->granted());
    EXPECT_FALSE(model->waitingForGrant());
    // Withdrawn while the step shows: the card turns back.
    permission.setAccess(false);
    clock.advance(1s);
    EXPECT_FALSE(model->granted());
}

TEST_F(OnboardingPermissionTest, aPromptThatGrantsAtOnceNeedsNoWait)
{
    permission.setAccess(false);
    permission.setGrantOnRequest(true);
    const auto model = makeModel(fullGuide(), Step::Permission);
    model->enter(Step::Permission);
    model->requestPermission();
    // The clock has not moved: the request itself brought the grant, without a re-check.
    EXPECT_TRUE(model->granted());
    EXPECT_FALSE(model->waitingForGrant());
}

TEST_F(OnboardingPermissionTest, leavingTheStepStopsTheRecheckAndComingBackStartsAFreshOne)
{
    permission.setAccess(false);
    const auto model = makeModel(fullGuide(), Step::Permission);
    model->enter(Step::Permission);
    model->requestPermission();
    ASSERT_TRUE(model->waitingForGrant());
    model->back();
    EXPECT_FALSE(model->isPolling());
    EXPECT_FALSE(model->waitingForGrant());
    permission.setAccess(true);
    clock.advance(5s);
    EXPECT_FALSE(model->granted()) << "no re-check off the step";
    model->next();
    EXPECT_TRUE(model->granted()) << "read on entering";
    EXPECT_TRUE(model->isPolling());
    // A single timer shows that the new entry did not leave an earlier re-check running beside its
    // own.
    EXPECT_EQ(clock.pendingTimerCount(), 1);
}

TEST_F(OnboardingPermissionTest, theRefusedGuideNeverShowsAccessOn)
{
    // The last argument makes this the refused form. The scripted permission does grant access,
    // yet granted stays false and no re-check starts.
    const auto model = makeModel({Step::Permission}, std::nullopt, true, true, true);
    model->enter(Step::Permission);
    EXPECT_FALSE(model->granted());
    EXPECT_FALSE(model->isPolling());
    model->openSystemSettings();
    EXPECT_FALSE(model->granted());
    EXPECT_FALSE(model->waitingForGrant());
    EXPECT_EQ(model->promptWatchCount(), 1) << "the watch runs although access reads as granted";
    // Long enough for the whole prompt watch to run out; its end must not turn access on either.
    clock.advance(5s);
    EXPECT_FALSE(model->granted());
}

TEST_F(OnboardingPermissionTest, theWatchStopsAtAPromptOrOpensTheSettingsAfterEightChecks)
{
    struct Case {
        const char *name;
        // The check at which the prompt appears; 0 means it never does.
        int promptAt;
        int checks;
        int opened;
    } cases[] = {
        {"a prompt on check 3", 3, 3, 0},
        {"none in 8", 0, 8, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        permission.setAccess(false);
        promptUpAtCheck = c.promptAt;
        promptChecks = 0;
        // The opener's count carries over between cases, so each case compares the difference.
        const int openedBefore = opener.screenRecordingOpenCount();
        const auto model = makeModel({Step::Permission}, std::nullopt, true, true);
        model->enter(Step::Permission);
        model->openSystemSettings();
        EXPECT_TRUE(model->waitingForGrant());
        // The eight checks take 1200 ms in all, 150 ms each on average; at 1199 ms the settings
        // are still unopened.
        clock.advance(1199ms);
        EXPECT_EQ(opener.screenRecordingOpenCount(), openedBefore);
        clock.advance(1ms);
        // With a prompt on check 3 the count stops at 3 and nothing opens; without one it reaches
        // 8 and the settings open once.
        EXPECT_EQ(promptChecks, c.checks);
        EXPECT_EQ(opener.screenRecordingOpenCount() - openedBefore, c.opened);
        EXPECT_EQ(model->promptWatchCount(), 0);
        clock.advance(5s);
        EXPECT_EQ(promptChecks, c.checks) << "the watch has ended";
    }
}

TEST_F(OnboardingPermissionTest, openingTheSettingsKeepsTheCopiesShownBefore)
{
    permission.setAccess(false);
    copies = {QStringLiteral("/opt/a/vantle-screenshot"), QStringLiteral("/opt/b/vantle-screenshot")};
    const auto model = makeModel(fullGuide(), Step::Permission);
    EXPECT_EQ(model->otherCopies(), copies);
    // What a fresh look finds after the unregistering: one of the two copies is gone.
    copies = {QStringLiteral("/opt/b/vantle-screenshot")};
    model->openSystemSettings();
    EXPECT_EQ(unregisterCount, 1);
    // Copies found now come first, then those shown earlier that are no longer found. The /opt/b
    // copy is in both lists but appears once.
    EXPECT_EQ(model->otherCopies(),
              (QStringList{QStringLiteral("/opt/b/vantle-screenshot"), QStringLiteral("/opt/a/vantle-screenshot")}));
}

TEST_F(OnboardingPermissionTest, nothingRunsOnceTheModelIsGone)
{
    permission.setAccess(false);
    auto model = makeModel(fullGuide(), Step::Permission);
    model->enter(Step::Permission);
    model->openSystemSettings();
    model.reset();
    // Both the re-check and the prompt watch were pending, and destroying the model has to cancel
    // the two.
    EXPECT_EQ(clock.pendingTimerCount(), 0);
    clock.advance(5s);
    EXPECT_EQ(promptChecks, 0);
    EXPECT_EQ(opener.screenRecordingOpenCount(), 0);
}
