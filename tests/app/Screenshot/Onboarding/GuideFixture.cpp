/*
 * Builds guide models whose services and closures lead back into the fixture. services() wires up
 * the doubles and answers from members that a test sets beforehand; makeModel() builds a model on
 * them, and record() then gives it closures that write their names into one list, which keeps
 * their order across closures. A test reads and empties that list with takeCalls(). The lambdas
 * hold the fixture by pointer, so a model must not be used after its fixture is gone.
 */
#include "GuideFixture.h"

#include "platform/SettingsStore.h"

std::vector<OnboardingStep> GuideFixture::fullGuide()
{
    return {OnboardingSteps::all.begin(), OnboardingSteps::all.end()};
}

void GuideFixture::SetUp()
{
    ensureApplication();
}

OnboardingServices GuideFixture::services()
{
    OnboardingServices result{defaults, clock, permission};
    result.opener = &opener;
    result.fileReveal = &fileReveal;
    result.onScreenWindowNumbers = [] { return WindowBaseline{1, 2}; };
    // With promptUpAtCheck at 3, the first two checks answer no, the third and later ones yes. The
    // baseline has to be the one handed out above.
    result.systemPromptIsUp = [this](const WindowBaseline &baseline, const QString &tag) {
        EXPECT_EQ(baseline, (WindowBaseline{1, 2}));
        EXPECT_EQ(tag, QStringLiteral("[permission] after request"));
        ++promptChecks;
        return promptUpAtCheck != 0 && promptChecks >= promptUpAtCheck;
    };
    result.otherAppCopies = [this](const QStringList &known) {
        QStringList all = copies;
        // Known paths follow the scripted copies without repeats: copies {a} and known {a, b} give
        // {a, b}. Whether they exist is not looked at.
        for (const QString &path : known) {
            if (!all.contains(path))
                all << path;
        }
        return all;
    };
    result.unregisterOtherCopies = [this] { ++unregisterCount; };
    result.explain = [this](const HotKeyBinding &binding) {
        return HotKeyConflict::Explanation{QStringLiteral("No press of ") + binding.text(), remedy};
    };
    return result;
}

std::unique_ptr<OnboardingModel> GuideFixture::makeModel(std::vector<OnboardingStep> steps,
                                                         std::optional<OnboardingStep> step, bool isReturningUser,
                                                         bool accessLost, bool refused)
{
    auto model = std::make_unique<OnboardingModel>(services(), std::move(steps), step, isReturningUser, accessLost,
                                                   refused);
    record(*model);
    return model;
}

void GuideFixture::record(OnboardingModel &model)
{
    auto &c = model.closures;
    c.rebindArea = [this](const HotKeyBinding &binding) {
        calls.push_back("rebind " + binding.text().toStdString());
        if (rebindAnswers.empty())
            return true;
        const bool answer = rebindAnswers.front();
        rebindAnswers.erase(rebindAnswers.begin());
        return answer;
    };
    c.suspendHotKeys = [this] { calls.push_back("suspend"); };
    c.resumeHotKeys = [this] { calls.push_back("resume"); };
    c.setTestSink = [this](std::function<bool()> given) {
        // Recorded before the move, after which given no longer tells whether there was a sink.
        calls.push_back(given ? "sink" : "no sink");
        sink = std::move(given);
    };
    c.setShortcutEnabled = [this](bool on) {
        calls.push_back(on ? "switch on" : "switch off");
        // Stored as well as recorded, so that code reading the setting sees the switch.
        defaults.setBoolean(QStringLiteral("hotkey.captureArea.enabled"), on);
        return true;
    };
    c.applyLaunchAtLogin = [this](bool on) { calls.push_back(on ? "launch at login" : "no launch at login"); };
    c.startDemo = [this] { calls.push_back("demo"); };
    c.captureNow = [this] { calls.push_back("capture"); };
    c.requestQuit = [this] { calls.push_back("quit"); };
    c.onFinish = [this] { calls.push_back("finish"); };
}

std::vector<std::string> GuideFixture::takeCalls()
{
    return std::exchange(calls, {});
}

std::optional<QString> GuideFixture::storedStep() const
{
    if (!defaults.contains(QStringLiteral("onboarding.step")))
        return std::nullopt;
    return defaults.string(QStringLiteral("onboarding.step"));
}
