/*
 * Fills the tray menu from the application's present state and carries out the chosen row. Each
 * time the menu is about to show, state() takes a snapshot, MenuModel turns it into entries, and
 * rebuild() replaces the rows. A click comes back through run() on a later turn of the event loop.
 * Reopening a stored capture, from the recovery row or the recent captures submenu, ends in
 * restoreRecord().
 */
#include "MenuBarContent.h"

#include "AppDelegate.h"
#include "AppSettings.h"
#include "BlueprintPalette.h"
#include "CaptureFocus.h"
#include "CaptureTimer.h"
#include "HotKeySlot.h"
#include "RecentCapturesMenu.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"
#include "SymbolImage.h"
#include "WindowPresentation.h"

#include "platform/Clock.h"

#include <QMenu>
#include <QTimer>

namespace {

QIcon menuIcon(const QString &name, const BlueprintPalette &palette)
{
    // An empty cell keeps titles lined up for a row without an icon.
    QImage image = name.isEmpty() || !SymbolImage::exists(name)
                       ? QImage(32, 32, QImage::Format_ARGB32_Premultiplied)
                       : SymbolImage::image(name, QSize(32, 32), palette.txt.toQColor());
    // A new QImage has uninitialised pixels, so the empty cell must be cleared before use. A name
    // with no matching symbol is treated like an empty name.
    if (name.isEmpty() || !SymbolImage::exists(name))
        image.fill(Qt::transparent);
    return QIcon(QPixmap::fromImage(image));
}

// Every row has the same padding, so plain and highlighted rows are laid out alike: with a rule for the
// highlighted row alone, the widest shortcut ran to the menu's right edge.
QString styleSheet(const BlueprintPalette &palette)
{
    // Colours are written with their alpha, so translucent palette entries keep their transparency
    // in the style sheet.
    return QStringLiteral("QMenu::item { padding: 4px 20px 4px 8px; }"
                          "QMenu::item:selected:enabled { background: %1; color: %2; border-radius: 4px; }")
        .arg(palette.acc.toQColor().name(QColor::HexArgb), palette.accInk.toQColor().name(QColor::HexArgb));
}

}

MenuBarContent::MenuBarContent(AppDelegate &app, WindowPresentation &presentation,
                               vantle::platform::SettingsStore &defaults, vantle::platform::Clock &clock,
                               MenuBarHooks hooks, QObject *parent)
    : QObject(parent)
    , app(app)
    , presentation(presentation)
    , defaults(defaults)
    , clock(clock)
    , hooks(std::move(hooks))
    , panel(std::make_unique<QMenu>())
    , recentsPanel(std::make_unique<QMenu>(QStringLiteral("Recent Captures")))
{
    // At least this wide, and wider where a row needs it: a fixed width cut off the shortcuts' ends and the
    // submenu arrow of Recent Captures.
    panel->setMinimumWidth(menuWidth);
    recentsPanel->setMinimumWidth(280);
    recents = new RecentCapturesMenu(*recentsPanel, app.recents(),
                                     [this](const QString &id) {
                                         restoreRecord(id, QStringLiteral("couldn't reopen that capture"));
                                     },
                                     this);
    // Rows are not updated while the menu is open; changes in state appear the next time it is
    // opened.
    connect(panel.get(), &QMenu::aboutToShow, this, &MenuBarContent::rebuild);
    // Gives the menu its rows before it is first opened.
    rebuild();
}

MenuBarContent::~MenuBarContent() = default;

MenuState MenuBarContent::state() const
{
    MenuState state;
    const QString pending = app.recovery().pendingRecordID();
    // The field stays unset when nothing is pending, so an empty id never passes for a record.
    if (!pending.isEmpty())
        state.pendingRecordID = pending;
    state.onboardingActive = app.onboardingActive();
    state.isCapturing = app.capture().isCapturing();
    state.remaining = app.captureTimer().remaining();
    state.captureDelaySeconds = int(app.settings().captureDelay());
    state.areaShortcut = MenuModel::shortcutText(HotKeySlots::storageKey(HotKeySlot::Area), defaults);
    state.windowShortcut = MenuModel::shortcutText(HotKeySlots::storageKey(HotKeySlot::Window), defaults);
    state.timedShortcut = MenuModel::shortcutText(HotKeySlots::storageKey(HotKeySlot::Timed), defaults);
    return state;
}

// Rebuilds everything, palette included, so a changed desktop theme is picked up at the next
// opening.
void MenuBarContent::rebuild()
{
    const BlueprintPalette &palette = BlueprintPalette::forDesktop();
    panel->setStyleSheet(styleSheet(palette));
    // clear() deletes the rows the menu owns. The action of the recent captures submenu belongs to
    // that submenu, so it survives and is added again below.
    panel->clear();
    for (const MenuEntry &entry : MenuModel::entries(state())) {
        if (entry.kind == MenuEntry::Kind::Divider) {
            panel->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (entry.kind == MenuEntry::Kind::Submenu) {
            action = panel->addMenu(recentsPanel.get());
        } else {
            // QMenu shows the text after a tab in its shortcut column. It is display only: no key
            // is bound here, so the row cannot compete with the global shortcut.
            const QString text = entry.shortcut ? entry.title + '\t' + *entry.shortcut : entry.title;
            action = panel->addAction(text);
            // Copied out because the entry belongs to a temporary list that is gone by the time
            // the row is clicked.
            const MenuCommand command = entry.command;
            // After the menu has closed, so a capture never sees it on screen.
            connect(action, &QAction::triggered, this,
                    [this, command] { QTimer::singleShot(0, this, [this, command] { run(command); }); });
        }
        action->setIcon(menuIcon(entry.icon, palette));
        action->setEnabled(entry.enabled);
    }
}

// Runs after the menu has closed, so the time and focus snapshot handed to a capture are taken
// then, not at the click.
void MenuBarContent::run(MenuCommand command)
{
    switch (command) {
    case MenuCommand::RestoreUnsaved:
        restoreRecord(app.recovery().pendingRecordID(), QStringLiteral("couldn't restore capture"));
        break;
    case MenuCommand::FinishSettingUp:
        app.showOnboarding(std::nullopt);
        break;
    case MenuCommand::CaptureArea:
        app.captureArea(clock.preciseNow(), app.takeFocusSnapshot());
        break;
    case MenuCommand::CaptureWindow:
        app.captureWindow(clock.preciseNow(), app.takeFocusSnapshot());
        break;
    case MenuCommand::TimedCapture:
        app.startTimedCapture(app.takeFocusSnapshot());
        break;
    case MenuCommand::CancelTimer:
        app.captureTimer().cancel();
        break;
    case MenuCommand::OpenImage:
        // Choosing to open an image withdraws the recovery offer, even if no hook is set to open
        // one.
        app.recovery().setPendingRecordID(QString());
        if (hooks.openImage)
            presentation.bringToFront(hooks.openImage);
        break;
    case MenuCommand::Settings:
        if (hooks.openSettings)
            presentation.bringToFront(hooks.openSettings);
        break;
    case MenuCommand::About:
        presentation.applyAppIcon();
        if (hooks.showAbout)
            presentation.bringToFront(hooks.showAbout);
        break;
    case MenuCommand::Quit:
        app.requestQuit();
        break;
    // Neither has anything to run: the recent captures row just opens its submenu.
    case MenuCommand::None:
    case MenuCommand::RecentCaptures:
        break;
    }
}

// Takes the id of the record and the status text to show if it cannot be loaded. The recovery
// offer is withdrawn first, whichever record is asked for and whether or not loading succeeds.
void MenuBarContent::restoreRecord(const QString &id, const QString &failure)
{
    app.recovery().setPendingRecordID(QString());
    RecentsStore &store = app.recents();
    // Loading goes through the store's queue, so it takes its turn with the queued writes. sync()
    // waits for the result, which is why capturing the locals by reference is sound. An empty id
    // skips the queue and ends in the failure status.
    const std::optional<CapturedImage> image =
        id.isEmpty() ? std::nullopt : store.queue().sync([&store, &id] { return store.loadCapture(id); });
    if (image)
        app.showRestoredCapture(*image);
    else
        app.capture().setStatus(failure);
}
