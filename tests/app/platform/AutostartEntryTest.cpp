// Launch at login through the XDG autostart entry: written and removed in a temporary $XDG_CONFIG_HOME, its
// Exec line quoted by the desktop-entry rules, and the marker argument read back.
#include "platform/AutostartEntry.h"
#include "platform/DesktopEntryFile.h"
#include "platform/MemoryLoginItem.h"

#include "TestApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantle::platform::AutostartEntry;
using vantle::platform::DesktopEntryFile;
using vantle::platform::MemoryLoginItem;

namespace {

struct QuotingCase {
    const char *name;
    const char *argument;
    const char *quoted;
};

const QuotingCase quotingCases[] = {
    // Plain paths stay as they are.
    {"plain", "/usr/bin/vantle-screenshot", "/usr/bin/vantle-screenshot"},
    // A blank needs quotes.
    {"blank", "/opt/Vantle Screenshot/bin/app", "\"/opt/Vantle Screenshot/bin/app\""},
    // Inside quotes, double quote, backtick, dollar and backslash take a backslash.
    {"quote", "/a\"b", "\"/a\\\"b\""},
    {"backtick and dollar", "/a`b$c", "\"/a\\`b\\$c\""},
    {"backslash", "/a\\b", "\"/a\\\\b\""},
    // Other reserved characters only need the quotes.
    {"reserved", "/a;b&c|d", "\"/a;b&c|d\""},
    {"single quote", "/it's", "\"/it's\""},
    // A percent sign is doubled so it does not start a field code, quoted or not.
    {"percent", "/100%", "/100%%"},
    {"percent in quotes", "/100% sure", "\"/100%% sure\""},
    // An empty argument still counts as one.
    {"empty", "", "\"\""},
};

class AutostartEntryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(configHome.isValid()); }

    QString standardEntryPath() const
    {
        return configHome.path() + "/autostart/software.vantleworks.screenshot.desktop";
    }

    QTemporaryDir configHome;
    ScopedEnvironment environment{"XDG_CONFIG_HOME", configHome.path()};
};

}

TEST(AutostartEntryQuoting, quotesExecArgumentsByTheDesktopEntryRules)
{
    for (const QuotingCase &row : quotingCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AutostartEntry::quoteExecArgument(QString::fromUtf8(row.argument)), QString::fromUtf8(row.quoted));
    }
}

TEST(AutostartEntryQuoting, valueEscapingDoublesBackslashesAfterQuoting)
{
    // A backslash in a quoted argument is written as four backslashes in the file.
    const QString exec = AutostartEntry::quoteExecArgument("/a\\b c");
    EXPECT_EQ(AutostartEntry::escapeValue(exec), "\"/a\\\\\\\\b c\"");
    EXPECT_EQ(AutostartEntry::escapeValue("line\nbreak\ttab"), "line\\nbreak\\ttab");
    EXPECT_EQ(AutostartEntry::escapeValue(" leading"), "\\sleading");
}

TEST_F(AutostartEntryTest, registerWritesTheEntryUnderXdgConfigHome)
{
    AutostartEntry entry(QString(), "/opt/Vantle Screenshot/vantle-screenshot");
    EXPECT_EQ(entry.entryPath(), standardEntryPath());
    EXPECT_FALSE(entry.isRegistered());

    QString error;
    ASSERT_TRUE(entry.registerItem(&error)) << error.toStdString();

    EXPECT_TRUE(entry.isRegistered());
    const QString written = QString::fromUtf8(readFile(standardEntryPath()));
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));
    EXPECT_TRUE(written.contains("\nExec=\"/opt/Vantle Screenshot/vantle-screenshot\" --launched-at-login\n"));
}

TEST_F(AutostartEntryTest, theWrittenProgramPathReadsBackWhole)
{
    // Only spaces and tabs are trimmed around a value: other white space at either end belongs to the path.
    const QString programs[] = {
        QStringLiteral("/usr/bin/vantle-screenshot"),
        QStringLiteral(" leading blank"),
        QStringLiteral("\tleading tab"),
        // Unquoted, as nothing in them needs quotes: the white space leads the line's value.
        QStringLiteral("\u00a0/opt/no-break-space"),
        QStringLiteral("\u2003/opt/em-space"),
        QStringLiteral("\u3000/opt/ideographic-space"),
        QStringLiteral("\u0085/opt/next-line"),
        QStringLiteral("/opt/trailing\u2003"),
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        AutostartEntry entry(QString(), program);
        QString error;
        ASSERT_TRUE(entry.registerItem(&error)) << error.toStdString();
        const auto contents = DesktopEntryFile::read(standardEntryPath());
        ASSERT_TRUE(contents.has_value());
        const auto arguments = DesktopEntryFile::splitExec(
            DesktopEntryFile::unescapeValue(DesktopEntryFile::value(*contents, QStringLiteral("Exec"))));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_EQ(*arguments, (QStringList{program, AutostartEntry::launchedAtLoginArgument()}));
    }
}

TEST(DesktopEntryFileValue, trimsOnlySpacesAndTabsAroundKeysAndValues)
{
    const struct {
        const char *name;
        const char *contents;
        QString value;
    } cases[] = {
        {"plain", "[Desktop Entry]\nExec=app\n", QStringLiteral("app")},
        {"blanks around the equals sign", "[Desktop Entry]\n Exec \t= \tapp \t\n", QStringLiteral("app")},
        {"a line ending in CR LF", "[Desktop Entry]\r\nExec=app\r\n", QStringLiteral("app")},
        {"a no-break space stays", "[Desktop Entry]\nExec=\u00a0app\u00a0\n", QStringLiteral("\u00a0app\u00a0")},
        {"an em space stays", "[Desktop Entry]\nExec= \u2003app\n", QStringLiteral("\u2003app")},
        {"another group", "[Desktop Action x]\nExec=app\n", QString()},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DesktopEntryFile::value(QByteArray(row.contents), QStringLiteral("Exec")), row.value);
    }
}

TEST_F(AutostartEntryTest, registerReplacesAnOlderEntryAndUnregisterRemovesIt)
{
    QDir().mkpath(configHome.path() + "/autostart");
    writeFile(standardEntryPath(), "[Desktop Entry]\nType=Application\nExec=/old/path\nHidden=true\n");
    AutostartEntry entry(QString(), "/usr/bin/vantle-screenshot");
    EXPECT_FALSE(entry.isRegistered());

    ASSERT_TRUE(entry.registerItem(nullptr));
    EXPECT_TRUE(entry.isRegistered());
    EXPECT_FALSE(readFile(standardEntryPath()).contains("/old/path"));

    QString error;
    ASSERT_TRUE(entry.unregisterItem(&error));
    EXPECT_FALSE(QFile::exists(standardEntryPath()));
    EXPECT_FALSE(entry.isRegistered());
    EXPECT_TRUE(entry.unregisterItem(&error)) << "removing an entry that is not there succeeds";
}

TEST_F(AutostartEntryTest, entrySwitchedOffByTheDesktopIsNotRegistered)
{
    struct Case {
        const char *name;
        const char *contents;
        bool registered;
    } cases[] = {
        // The entry as we write it.
        {"ours", "[Desktop Entry]\nType=Application\nExec=app\nX-GNOME-Autostart-enabled=true\n", true},
        // GNOME's startup-applications switch.
        {"gnome off", "[Desktop Entry]\nExec=app\nX-GNOME-Autostart-enabled=false\n", false},
        // The XDG way of deleting an entry.
        {"hidden", "[Desktop Entry]\nExec=app\nHidden=true\n", false},
        // Keys of another group do not count.
        {"other group", "[Desktop Entry]\nExec=app\n[Desktop Action x]\nHidden=true\n", true},
    };
    QDir().mkpath(configHome.path() + "/autostart");
    AutostartEntry entry;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        writeFile(standardEntryPath(), row.contents);
        EXPECT_EQ(entry.isRegistered(), row.registered);
    }
}

TEST_F(AutostartEntryTest, unwritableAutostartFolderFailsWithADescription)
{
    writeFile(configHome.path() + "/autostart", "a regular file where the folder should be");
    AutostartEntry entry(QString(), "/usr/bin/vantle-screenshot");

    QString error;
    EXPECT_FALSE(entry.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(entry.isRegistered());
}

TEST(AutostartEntryMarker, launchedAtLoginOnlyWithTheMarkerAsAnArgument)
{
    EXPECT_TRUE(AutostartEntry::wasLaunchedAtLogin({"/usr/bin/vantle-screenshot", "--launched-at-login"}));
    EXPECT_FALSE(AutostartEntry::wasLaunchedAtLogin({"/usr/bin/vantle-screenshot"}));
    EXPECT_FALSE(AutostartEntry::wasLaunchedAtLogin({"--launched-at-login"})) << "the program name is no argument";
    EXPECT_FALSE(AutostartEntry::wasLaunchedAtLogin({"app", "/home/me/--launched-at-login.png"}));
}

TEST(MemoryLoginItem, failsOnceWhenToldAndChangesNothing)
{
    MemoryLoginItem item;
    item.failNextCall("denied");

    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_EQ(error, "denied");
    EXPECT_FALSE(item.isRegistered());
    EXPECT_TRUE(item.registerItem(&error));
    EXPECT_TRUE(item.isRegistered());
    EXPECT_EQ(item.callCount(), 2);
}
