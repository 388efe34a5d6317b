/*
 * Builds an AppDelegate whose services are in-memory doubles and whose hooks append text entries
 * to one shared vector, so a test can check the order of effects across hot keys, instance claim
 * and windows. The recording wrappers write an entry and forward to a manual double, which decides
 * the result. Hooks read the fixture's answer fields when they run, so a test can change an answer
 * after makeDelegate. Completions are answered at once or parked in a member until the test calls
 * them. Hooks and services refer to fixture members, so the delegate must go before them.
 */
#include "ShellFixture.h"

#include "Diagnostics.h"
#include "HotKeySlot.h"
#include "RecentsStore.h"

#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QFile>

using vantle::platform::HotKeys;
using vantle::platform::SingleInstance;

namespace {

// Both key code and modifiers must equal a slot's default binding to give its name. Rebound keys
// fall through to the numeric form: code 0 with modifiers 0x1200 becomes "key 0/4608".
std::string slotName(quint32 keyCode, quint32 modifiers)
{
    for (const HotKeySlot slot : HotKeySlots::all) {
        const HotKeyBinding binding = HotKeySlots::defaultBinding(slot);
        if (binding.keyCode == keyCode && binding.carbonModifiers == modifiers)
            return HotKeySlots::name(slot).toStdString();
    }
    return "key " + std::to_string(keyCode) + "/" + std::to_string(modifiers);
}

// Owns the double's grab and ties the release entry to its lifetime, so letting go is recorded
// however the owner drops it.
class RecordedGrab final : public HotKeys::Grab {
public:
    RecordedGrab(std::unique_ptr<HotKeys::Grab> inner, std::vector<std::string> &calls, std::string name)
        : inner(std::move(inner))
        , calls(calls)
        , name(std::move(name))
    {
    }
    // The entry is written before `inner` is destroyed, since members go after the destructor
    // body; the double still holds the keys at that moment.
    ~RecordedGrab() override { calls.push_back("ungrab " + name); }

private:
    std::unique_ptr<HotKeys::Grab> inner;
    // A reference to the fixture's list, which must outlive every grab handed out.
    std::vector<std::string> &calls;
    std::string name;
};

}

std::unique_ptr<HotKeys::Grab> RecordingHotKeys::grab(quint32 keyCode, quint32 carbonModifiers,
                                                       std::function<void()> onPress)
{
    const std::string name = slotName(keyCode, carbonModifiers);
    // The double is asked first, because its answer decides between a "grab" and a "refused"
    // entry. A refusal returns null and so never leaves an "ungrab" entry later.
    auto inner = manual.grab(keyCode, carbonModifiers, std::move(onPress));
    if (!inner) {
        calls.push_back("refused " + name);
        return nullptr;
    }
    calls.push_back("grab " + name);
    return std::make_unique<RecordedGrab>(std::move(inner), calls, name);
}

SingleInstance::Claim RecordingSingleInstance::claim()
{
    calls.push_back("claim");
    return manual.claim();
}

// Paths are joined with commas, so files a and b give "send a,b". The entry is made before the
// double answers and so says nothing about success; the timeout is not recorded.
bool RecordingSingleInstance::sendFiles(const QStringList &files, std::chrono::milliseconds timeout)
{
    calls.push_back("send " + files.join(',').toStdString());
    return manual.sendFiles(files, timeout);
}

// Leaves no entry, so tests comparing the list do not see the handler being set.
void RecordingSingleInstance::setFilesHandler(std::function<void(const QStringList &)> handler)
{
    manual.setFilesHandler(std::move(handler));
}

void RecordingSingleInstance::release()
{
    calls.push_back("release");
    manual.release();
}

ShellFixture::ShellFixture()
{
    ensureApplication();
    // Set before any delegate exists, so data paths taken from XDG_DATA_HOME lead into this test's
    // temporary directory.
    dataEnvironment = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dataHome.path());
    setDiagnosticLog(&log);
    permission.setAccess(true);
}

ShellFixture::~ShellFixture()
{
    // Reset here rather than left to member destruction, so that deletions it schedules are caught
    // by the flush below and its last messages still find the log.
    delegate.reset();
    // A guide's window goes on a later pass of the event loop, which a test may never run: it is deleted here, as
    // a window left to the application's end would be destroyed after Qt's thread storage and crash the exit.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The log is a member of this fixture, so the global pointer to it must be cleared before it
    // is destroyed.
    setDiagnosticLog(nullptr);
}

AppDelegate &ShellFixture::makeDelegate(ShellCommandLine commandLine)
{
    ShellHooks hooks;
    hooks.showEditor = [this](const CapturedImage &image) {
        calls.push_back("editor");
        editorShown.push_back(image.id.toString());
    };
    hooks.alert = [this](const QString &message, const QString &) {
        calls.push_back("alert " + message.toStdString());
    };
    hooks.beep = [this] { calls.push_back("beep"); };
    hooks.exit = [this](int code) {
        calls.push_back("exit " + std::to_string(code));
        exitCode = code;
    };
    hooks.applyAppIcon = [this] { calls.push_back("icon"); };
    // Uses `delegate` at the time of the call, so it works only once makeDelegate has stored the
    // pointer, not during the delegate's constructor.
    hooks.openRecents = [this] {
        calls.push_back("store");
        return delegate->recents().open();
    };
    hooks.warmUpGrabber = [this] { calls.push_back("warmUpGrabber"); };
    hooks.startFocus = [this] { calls.push_back("focus"); };
    hooks.mainScreen = [this] { return mainScreen; };
    hooks.prewarmOverlay = [this](const QRect &) { calls.push_back("prewarm"); };
    hooks.installOverlayObservers = [this] { calls.push_back("observers"); };
    hooks.preloadShutter = [this] { calls.push_back("shutter"); };
    hooks.readyNoticeDue = [this](bool) {
        calls.push_back("readyDue");
        return readyNoticeDue;
    };
    // A missing label is recorded as "-", giving "readyAlert -"; the running toast does the same.
    hooks.showReadyAlert = [this](const std::optional<QString> &label) {
        calls.push_back("readyAlert " + label.value_or("-").toStdString());
    };
    hooks.showRunningToast = [this](const std::optional<QString> &label) {
        calls.push_back("toast " + label.value_or("-").toStdString());
    };
    hooks.showToast = [this](const QString &title, const QString &) {
        calls.push_back("notice " + title.toStdString());
    };
    // Read once, here: a test must set ordinaryFailedAlert before makeDelegate, unlike the answers
    // read inside the hooks.
    if (!ordinaryFailedAlert)
        hooks.showCaptureFailedAlert = [this](std::function<void()> closed) {
            calls.push_back("failedAlert");
            failedAlertClosed = std::move(closed);
        };
    // Area and window captures share both vectors, which grow together: entry i of captureTriggers
    // belongs to entry i of pendingCaptures. Only `calls` tells the two kinds apart.
    hooks.captureArea = [this](std::optional<std::chrono::nanoseconds> trigger,
                               std::function<void(CaptureService::Outcome)> completion) {
        calls.push_back("captureArea");
        captureTriggers.push_back(trigger);
        pendingCaptures.push_back(std::move(completion));
    };
    hooks.captureWindow = [this](std::optional<std::chrono::nanoseconds> trigger,
                                 std::function<void(CaptureService::Outcome)> completion) {
        calls.push_back("captureWindow");
        captureTriggers.push_back(trigger);
        pendingCaptures.push_back(std::move(completion));
    };
    // Unless loads are held, the completion runs inside this call, before the caller gets control
    // back, with loadedImage as it is then.
    hooks.loadImage = [this](const QString &path, std::function<void(std::optional<CapturedImage>)> completion) {
        calls.push_back("loadImage " + path.toStdString());
        if (holdLoads)
            heldLoads.push_back(std::move(completion));
        else
            completion(loadedImage);
    };
    hooks.takeSnapshot = [this] {
        calls.push_back("snapshot");
        return snapshot;
    };
    hooks.handBack = [this](const CaptureFocus::Snapshot &) { calls.push_back("handBack"); };
    hooks.makeSampleImage = [this](double, double) { return sampleImage; };
    // With quitAnswer set, the reply arrives before the hook returns; with none, a later question
    // overwrites the kept reply.
    hooks.confirmUnsavedOnQuit = [this](QObject *, std::function<void(bool)> reply) {
        calls.push_back("confirm");
        if (quitAnswer)
            reply(*quitAnswer);
        else
            quitReply = std::move(reply);
    };
    hooks.hasUnsavedWork = [this](QObject *) { return unsavedWork; };
    hooks.relaunchApplication = [this] { calls.push_back("relaunch"); };

    // The delegate and its capture services get the same clock and dispatcher, so one advance of
    // time or one run of the queue serves both.
    const ShellServices services{clock,
                                 dispatcher,
                                 defaults,
                                 loginItem,
                                 windowSystem,
                                 hotKeys,
                                 instance,
                                 presentation,
                                 CaptureServices{monitors, grabber, windowHider, permission, clipboard, dispatcher,
                                                 clock}};
    // On a second call the new delegate is built before the old one is destroyed, and `calls` is
    // not cleared between them.
    delegate = std::make_unique<AppDelegate>(services, std::move(hooks), std::move(commandLine));
    return *delegate;
}

// Compares whole entries, arguments included: "send" does not match "send a,b".
bool ShellFixture::called(const std::string &call) const
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// With entries a, b, c, b, asking from "b" gives b, c, b.
std::vector<std::string> ShellFixture::callsFrom(const std::string &from) const
{
    const auto start = std::find(calls.begin(), calls.end(), from);
    return {start, calls.end()};
}

// Only composes the path under the temporary data directory; the file need not exist.
QString ShellFixture::runningMarker() const
{
    return dataHome.path() + "/" + vantle::platform::bundleIdentifier + "/recents/running.lock";
}
