// The application delegate over platform doubles, with every outside effect recorded in one call list: the
// claim of the single copy, grabs and releases of the shortcuts, and each hook the delegate runs.
#pragma once

#include "AppDelegate.h"
#include "TestApplication.h"
#include "WindowPresentation.h"

#include "platform/HotKeys.h"
#include "platform/ManualClock.h"
#include "platform/ManualHotKeys.h"
#include "platform/ManualMonitorProvider.h"
#include "platform/ManualOwnWindowHider.h"
#include "platform/ManualScreenGrabber.h"
#include "platform/ManualScreenPermission.h"
#include "platform/ManualSingleInstance.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/ManualWindowSystem.h"
#include "platform/MemoryClipboard.h"
#include "platform/MemoryLog.h"
#include "platform/MemoryLoginItem.h"
#include "platform/MemorySettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The hot keys double, telling the call list which slot's default keys were grabbed and let go.
class RecordingHotKeys final : public vantle::platform::HotKeys {
public:
    explicit RecordingHotKeys(std::vector<std::string> &calls)
        : calls(calls)
    {
    }
    std::unique_ptr<Grab> grab(quint32 keyCode, quint32 carbonModifiers, std::function<void()> onPress) override;

    vantle::platform::ManualHotKeys manual;

private:
    std::vector<std::string> &calls;
};

// The single-copy double, recording its claim.
class RecordingSingleInstance final : public vantle::platform::SingleInstance {
public:
    explicit RecordingSingleInstance(std::vector<std::string> &calls)
        : calls(calls)
    {
    }
    Claim claim() override;
    bool sendFiles(const QStringList &files, std::chrono::milliseconds timeout) override;
    void setFilesHandler(std::function<void(const QStringList &)> handler) override;
    void release() override;

    vantle::platform::ManualSingleInstance manual;

private:
    std::vector<std::string> &calls;
};

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Makes the delegate with the hooks below, the command line given.
    AppDelegate &makeDelegate(ShellCommandLine commandLine = {});
    // Onboarding finished earlier, so start-up goes straight to its notices.
    void completeOnboarding() { defaults.setBoolean("onboarding.completed", true); }
    // Runs what the delegate posted to the main queue.
    void runPosted() { dispatcher.runMainTasks(); }
    bool called(const std::string &call) const;
    // The calls from the first one equal to `from` on; empty when there is none.
    std::vector<std::string> callsFrom(const std::string &from) const;
    QString runningMarker() const;

    QTemporaryDir dataHome;
    std::unique_ptr<ScopedEnvironment> dataEnvironment;
    vantle::platform::MemoryLog log;
    std::vector<std::string> calls;

    vantle::platform::ManualClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::MemoryLoginItem loginItem;
    vantle::platform::ManualWindowSystem windowSystem;
    RecordingHotKeys hotKeys{calls};
    RecordingSingleInstance instance{calls};
    vantle::platform::ManualMonitorProvider monitors;
    vantle::platform::ManualScreenGrabber grabber;
    vantle::platform::ManualOwnWindowHider windowHider;
    vantle::platform::ManualScreenPermission permission;
    vantle::platform::MemoryClipboard clipboard;
    WindowPresentation presentation{windowSystem, clock, QString()};

    // What the hooks answer.
    bool readyNoticeDue = false;
    std::optional<QRect> mainScreen = QRect(0, 0, 1280, 800);
    std::optional<CaptureFocus::Snapshot> snapshot;
    std::optional<CapturedImage> loadedImage;
    // With holdLoads, a file being read answers only when the test calls its entry of heldLoads, in the order
    // the files were asked for (as a large file would).
    bool holdLoads = false;
    std::vector<std::function<void(std::optional<CapturedImage>)>> heldLoads;
    std::optional<CapturedImage> sampleImage;
    // Replies to the quit question; none keeps the reply for later (in quitReply).
    std::optional<bool> quitAnswer = true;
    std::function<void(bool)> quitReply;
    // What the editor answers when a quit without questions asks whether it holds unsaved annotations.
    bool unsavedWork = false;
    // Completions of the captures asked for, answered by the test.
    std::vector<std::function<void(CaptureService::Outcome)>> pendingCaptures;
    std::vector<std::optional<std::chrono::nanoseconds>> captureTriggers;
    std::function<void()> failedAlertClosed;
    // Leaves the capture-failed alert to the delegate's own message box instead of recording it.
    bool ordinaryFailedAlert = false;
    std::vector<QString> editorShown;
    int exitCode = -1;

    std::unique_ptr<AppDelegate> delegate;
};
