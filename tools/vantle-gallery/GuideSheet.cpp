// Each state is set up on a fresh model the way the guide reaches it: by the stored settings it starts from and
// the operations a user's clicks run, never by setting the model's fields from outside.
#include "GuideSheet.h"

#include "BlueprintEnvironment.h"
#include "OnboardingModel.h"
#include "OnboardingView.h"
#include "OnboardingWindow.h"

#include "platform/ManualClock.h"
#include "platform/ManualScreenPermission.h"
#include "platform/ManualSettingsOpener.h"
#include "platform/MemorySettingsStore.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Step = OnboardingStep;
using Choice = OnboardingModel::ShortcutChoice;

// What a guide is made with, before it is made: the stored settings, the permission and the other copies.
struct Setup {
    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::ManualClock clock;
    vantle::platform::ManualScreenPermission permission;
    vantle::platform::ManualSettingsOpener opener;
    QStringList copies;
    bool accessLost = false;
    bool refuseRebinds = false;
};

struct State {
    QString name;
    Step step;
    std::function<void(Setup &)> prepare;
    std::function<void(OnboardingModel &, Setup &)> act;
};

void nothing(Setup &) {}
void noAction(OnboardingModel &, Setup &) {}

void notAsked(Setup &setup)
{
    setup.permission.setAccess(false);
}

void askedBefore(Setup &setup)
{
    setup.permission.setAccess(false);
    setup.defaults.setBoolean(QStringLiteral("permission.screenRecording.asked"), true);
}

std::vector<State> states()
{
    const HotKeyBinding ctrlAlt3{20, 0x900};
    return {
        {QStringLiteral("welcome"), Step::Welcome, nothing, noAction},
        {QStringLiteral("permission: on"), Step::Permission, nothing, noAction},
        {QStringLiteral("permission: back on (access lost)"), Step::Permission,
         [](Setup &s) { s.accessLost = true; }, noAction},
        {QStringLiteral("permission: first time"), Step::Permission, notAsked, noAction},
        {QStringLiteral("permission: steps, waiting"), Step::Permission, notAsked,
         [](OnboardingModel &m, Setup &) { m.requestPermission(); }},
        {QStringLiteral("permission: steps, trouble note"), Step::Permission, askedBefore, noAction},
        {QStringLiteral("permission: steps, five other copies"), Step::Permission,
         [](Setup &s) {
             askedBefore(s);
             for (int index = 0; index < 5; ++index)
                 s.copies << QStringLiteral("/opt/vantle-%1/vantle-screenshot").arg(index);
         },
         noAction},
        {QStringLiteral("permission: turned off (access lost)"), Step::Permission,
         [](Setup &s) {
             askedBefore(s);
             s.accessLost = true;
         },
         noAction},
        {QStringLiteral("shortcut: not tested"), Step::Shortcut, nothing, noAction},
        {QStringLiteral("shortcut: recording"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) { m.choose(Choice::Custom); }},
        {QStringLiteral("shortcut: listening"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) { m.startTest(); }},
        {QStringLiteral("shortcut: passed"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) {
             m.startTest();
             m.consumeTestPress();
         }},
        {QStringLiteral("shortcut: failed"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) {
             m.startTest();
             m.failTest();
         }},
        {QStringLiteral("shortcut: switched off"), Step::Shortcut,
         [](Setup &s) { s.defaults.setBoolean(QStringLiteral("hotkey.captureArea.enabled"), false); }, noAction},
        {QStringLiteral("shortcut: refused"), Step::Shortcut, [](Setup &s) { s.refuseRebinds = true; },
         [ctrlAlt3](OnboardingModel &m, Setup &) {
             m.choose(Choice::Custom);
             m.setRecorderArmed(false);
             m.apply(ctrlAlt3);
         }},
        {QStringLiteral("shortcut: another shortcut's keys"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) {
             m.choose(Choice::Custom);
             m.setRecorderArmed(false);
             m.apply(HotKeyBinding{19, 0x1200});
         }},
        {QStringLiteral("shortcut: skip"), Step::Shortcut, nothing,
         [](OnboardingModel &m, Setup &) { m.choose(Choice::Skip); }},
        {QStringLiteral("launch at login: no answer"), Step::LaunchAtLogin, nothing, noAction},
        {QStringLiteral("launch at login: yes"), Step::LaunchAtLogin, nothing,
         [](OnboardingModel &m, Setup &) { m.setLaunchAtLogin(true); }},
        {QStringLiteral("first capture"), Step::FirstCapture, nothing, noAction},
        {QStringLiteral("first capture: shortcut off"), Step::FirstCapture,
         [](Setup &s) { s.defaults.setBoolean(QStringLiteral("hotkey.captureArea.enabled"), false); }, noAction},
        {QStringLiteral("first capture: no access"), Step::FirstCapture, notAsked, noAction},
    };
}

QImage tile(const State &state, const BlueprintPalette &bp)
{
    Setup setup;
    state.prepare(setup);
    OnboardingServices services{setup.defaults, setup.clock, setup.permission};
    services.opener = &setup.opener;
    services.otherAppCopies = [&setup](const QStringList &) { return setup.copies; };
    services.explain = [](const HotKeyBinding &binding) {
        return HotKeyConflict::Explanation{binding.text() + QStringLiteral(" never arrived. Another program may "
                                                                           "hold it."),
                                           HotKeyConflict::Remedy::OpenKeyboardSettings};
    };
    const std::vector<Step> steps = setup.accessLost ? std::vector<Step>{}
                                                     : std::vector<Step>(OnboardingSteps::all.begin(),
                                                                         OnboardingSteps::all.end());
    OnboardingModel model(services, steps, state.step, false, setup.accessLost, false);
    model.closures.rebindArea = [&setup](const HotKeyBinding &) { return !setup.refuseRebinds; };
    model.enter(state.step);
    OnboardingWindow window(QStringLiteral("Vantle Screenshot"));
    BlueprintEnvironment::setPalette(&window, bp);
    auto *view = new OnboardingView(model, &window);
    view->setGeometry(0, 0, OnboardingWindow::contentWidth, OnboardingWindow::contentHeight);
    state.act(model, setup);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    model.leave(model.step(), false);
    return image;
}

}

namespace GuideSheet {

QImage render(const Appearance &setAppearance)
{
    constexpr int pairsPerRow = 3;
    constexpr int caption = 24;
    const int width = OnboardingWindow::contentWidth;
    const int height = OnboardingWindow::contentHeight;
    const std::vector<State> all = states();
    const int rows = int((all.size() + pairsPerRow - 1) / pairsPerRow);
    QImage sheet(pairsPerRow * 2 * width, rows * (height + caption), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    for (size_t index = 0; index < all.size(); ++index) {
        const int x = int(index % pairsPerRow) * 2 * width;
        const int y = int(index / pairsPerRow) * (height + caption);
        painter.setPen(Qt::white);
        painter.drawText(QRect(x + 8, y, 2 * width - 16, caption), Qt::AlignVCenter | Qt::AlignLeft, all[index].name);
        setAppearance(true);
        painter.drawImage(x, y + caption, tile(all[index], BlueprintPalette::dark()));
        setAppearance(false);
        painter.drawImage(x + width, y + caption, tile(all[index], BlueprintPalette::light()));
    }
    return sheet;
}

}
