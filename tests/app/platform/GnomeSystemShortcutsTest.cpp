// The desktop's shortcuts from gsettings: values and accelerators parsed, and a fake gsettings on PATH giving
// real output, refusing the schema, or hanging past the time limit.
#include "platform/GnomeSystemShortcuts.h"
#include "platform/HotKeys.h"

#include "TestApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <X11/keysym.h>
#include <csignal>
#include <gtest/gtest.h>
#include <map>

namespace CarbonModifier = vantle::platform::CarbonModifier;
using vantle::platform::GnomeSystemShortcuts;
using vantle::platform::SystemShortcut;

namespace {

// The keycodes of a US keyboard for the symbols the cases use.
std::optional<quint32> usKeymap(quint32 keysym)
{
    static const std::map<quint32, quint32> keycodes{
        {XK_2, 11}, {XK_3, 12}, {XK_a, 38}, {XK_s, 39}, {XK_space, 65}, {XK_Print, 107}, {XK_Up, 111},
        {XK_F1, 67}, {XK_Tab, 23}};
    const auto found = keycodes.find(keysym);
    return found == keycodes.end() ? std::nullopt : std::optional<quint32>(found->second);
}

const char *const realListing =
    "org.gnome.shell.keybindings focus-active-notification ['<Super>n']\n"
    "org.gnome.shell.keybindings screenshot ['<Shift>Print']\n"
    "org.gnome.shell.keybindings screenshot-window ['<Alt>Print']\n"
    "org.gnome.shell.keybindings show-screen-recording-ui ['<Ctrl><Shift><Alt>R']\n"
    "org.gnome.shell.keybindings show-screenshot-ui ['Print']\n"
    "org.gnome.shell.keybindings toggle-overview @as []\n"
    "org.gnome.shell.keybindings toggle-application-view ['<Super>a', '<Primary><Shift>3']\n"
    "org.gnome.shell.keybindings open-application-menu ['disabled']\n"
    "org.gnome.shell.keybindings toggle-message-tray ['']\n";

class FakeGsettings {
public:
    // The script gets the schema as $2.
    explicit FakeGsettings(const QByteArray &body)
    {
        const QString path = folder.filePath("gsettings");
        writeFile(path, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_.emplace("PATH", folder.path() + ':' + qEnvironmentVariable("PATH"));
    }
    QString file(const QString &name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
    std::optional<ScopedEnvironment> path_;
};

}

TEST(GnomeSystemShortcuts, valuesGiveTheirAccelerators)
{
    struct Case {
        const char *value;
        QStringList accelerators;
    } cases[] = {
        {"['<Super>s']", {"<Super>s"}},
        {"['<Shift>Print', '<Alt>Print']", {"<Shift>Print", "<Alt>Print"}},
        {"'<Primary>Print'", {"<Primary>Print"}},
        {"@as []", {}},
        {"[]", {}},
        {"['']", {}},
        {"''", {}},
        {"['disabled']", {}},
        {"'disabled'", {}},
        {"[\"<Alt>'\"]", {"<Alt>'"}},
        {"['<Alt>\\'']", {"<Alt>'"}},
        {"true", {}},
        {"uint32 5", {}},
        {"['<Super>s'", {}},
        {"['unterminated]", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(GnomeSystemShortcuts::accelerators(row.value), row.accelerators);
    }
}

TEST(GnomeSystemShortcuts, acceleratorsBecomeStoredCombinations)
{
    const GnomeSystemShortcuts desktop(usKeymap);
    struct Case {
        const char *accelerator;
        std::optional<std::pair<quint32, quint32>> expected;
    } cases[] = {
        {"<Primary><Shift>3", {{20, CarbonModifier::command | CarbonModifier::shift}}},
        {"<Control><Shift>2", {{19, CarbonModifier::command | CarbonModifier::shift}}},
        {"<Ctrl>2", {{19, CarbonModifier::command}}},
        {"<Alt>Print", {{105, CarbonModifier::option}}},
        {"<Super><Shift>s", {{1, CarbonModifier::control | CarbonModifier::shift}}},
        {"<Super>S", {{1, CarbonModifier::control}}},
        {"Print", {{105, 0}}},
        {"<super>space", {{49, CarbonModifier::control}}},
        {"<Hyper>a", std::nullopt},
        {"<Alt>Up", std::nullopt},
        {"<Super>NoSuchKey", std::nullopt},
        {"<Super>", std::nullopt},
        {"<Super", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.accelerator);
        const auto parsed = desktop.parseAccelerator(row.accelerator);
        ASSERT_EQ(parsed.has_value(), row.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->keyCode, row.expected->first);
            EXPECT_EQ(parsed->carbonModifiers, row.expected->second);
        }
    }
}

TEST(GnomeSystemShortcuts, readsEverySwitchedOnAcceleratorOfGsettings)
{
    ensureApplication();
    // Only the shell's schema answers; the others are missing, as on a desktop without them.
    FakeGsettings fake(QByteArray("[ \"$1\" = list-recursively ] || exit 2\n"
                                  "if [ \"$2\" = org.gnome.shell.keybindings ]; then\ncat <<'END'\n")
                       + realListing + "END\nexit 0\nfi\necho \"No such schema \\\"$2\\\"\" >&2\nexit 1\n");
    GnomeSystemShortcuts desktop(usKeymap);
    const auto shortcuts = desktop.shortcuts();
    const QString shell = "org.gnome.shell.keybindings";
    const std::vector<SystemShortcut> expected{
        {shell, "screenshot", 105, CarbonModifier::shift},
        {shell, "screenshot-window", 105, CarbonModifier::option},
        {shell, "show-screenshot-ui", 105, 0},
        {shell, "toggle-application-view", 0, CarbonModifier::control},
        {shell, "toggle-application-view", 20, CarbonModifier::command | CarbonModifier::shift},
    };
    // N and R are not in the fake keymap; the off forms give nothing.
    EXPECT_EQ(shortcuts, expected);
}

TEST(GnomeSystemShortcuts, noSchemaOrNoProgramMeansNothingKnown)
{
    ensureApplication();
    {
        FakeGsettings fake("echo 'No such schema \"'$2'\"' >&2\nexit 1\n");
        EXPECT_TRUE(GnomeSystemShortcuts(usKeymap).shortcuts().empty());
    }
    {
        FakeGsettings fake("echo 'garbage without any shape'\necho 'org.gnome.shell.keybindings'\nexit 0\n");
        EXPECT_TRUE(GnomeSystemShortcuts(usKeymap).shortcuts().empty());
    }
    ScopedEnvironment emptyPath("PATH", QDir::tempPath() + "/no-such-folder");
    EXPECT_TRUE(GnomeSystemShortcuts(usKeymap).shortcuts().empty());
}

TEST(GnomeSystemShortcuts, aHangingGsettingsIsKilledAtTheLimit)
{
    ensureApplication();
    QTemporaryDir scratch;
    const QString pidFile = scratch.filePath("sleeper");
    // The sleeper is a child of the script: it must go with it.
    FakeGsettings fake(("sleep 60 &\necho $! > '" + pidFile + "'\nwait\n").toUtf8());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(GnomeSystemShortcuts(usKeymap, std::chrono::milliseconds(700)).shortcuts().empty());
    // One limit for all three schemas together.
    EXPECT_LT(elapsed.elapsed(), 5000);
    const pid_t sleeper = readFile(pidFile).trimmed().toInt();
    ASSERT_GT(sleeper, 0);
    // Gone, or a zombie waiting for a reaper: either way not running. A killed process still runs its exit
    // for a moment on a busy machine, so give it a generous deadline.
    const auto stopped = [&] {
        const QByteArray status = readFile(QString("/proc/%1/stat").arg(sleeper));
        return status.isEmpty() || status.contains(") Z ");
    };
    QElapsedTimer deadline;
    deadline.start();
    while (!stopped() && deadline.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_TRUE(stopped()) << readFile(QString("/proc/%1/stat").arg(sleeper)).constData();
}
