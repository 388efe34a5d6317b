// Other installed copies read from XDG folders of the test's own: entries elsewhere, this copy through a link,
// one copy in two folders, a read-only volume, known paths, a bare program name found in PATH, and entries that
// are broken, too big, not regular files or loops of links; unregistering changes no file. Also the Exec
// line read back as AutostartEntry quotes it.
#include "AppCopies.h"
#include "TestApplication.h"

#include "platform/ApplicationRegistry.h"
#include "platform/AutostartEntry.h"
#include "platform/DesktopEntryFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vantle::platform::AutostartEntry;
using vantle::platform::DesktopEntryFile;
using vantle::platform::XdgApplicationRegistry;

namespace {

const QString entryName = QStringLiteral("applications/software.vantleworks.screenshot.desktop");

// Each test gets a new temporary folder. home, system and other are only names until entry()
// creates them, so a data folder that a test leaves alone does not exist at all.
class AppCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(root.isValid());
        home = root.filePath("home-data");
        system = root.filePath("system-data");
        other = root.filePath("other-data");
        self = program("self/vantle-screenshot");
    }

    // An executable file below the root.
    QString program(const QString &relative)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Writes under one file name in whichever folder is given. A second call for the same folder
    // replaces the entry, which aBareProgramNameIsLookedUpInPath relies on.
    void entry(const QString &folder, const QByteArray &contents)
    {
        QDir().mkpath(QDir(folder).filePath("applications"));
        writeFile(QDir(folder).filePath(entryName), contents);
    }

    // Quotes the argument first and escapes the whole value after that, because reading undoes the
    // two in the opposite order. The %F stays outside the quotes, so it is an argument of its own
    // and not part of the path.
    static QByteArray execEntry(const QString &program)
    {
        return "[Desktop Entry]\nType=Application\nExec="
            + AutostartEntry::escapeValue(AutostartEntry::quoteExecArgument(program) + " %F").toUtf8() + "\n";
    }

    // Sets the variables for the length of one call, so they do not leak into the rest of a test.
    // Unless a test passes its own check, no path counts as read-only.
    QStringList copies(const QStringList &known = {}, AppCopies::ReadOnlyTest readOnly = [](const QString &) {
        return false;
    })
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", home);
        // The lookup runs through home, then system, then other. The relative folder between them
        // must not disturb that: the XDG specification has relative paths ignored.
        const ScopedEnvironment dataDirs("XDG_DATA_DIRS", system + ":relative/share:" + other);
        return AppCopies(registry, self, std::move(readOnly)).otherAppCopies(known);
    }

    QTemporaryDir root;
    QString home;
    QString system;
    QString other;
    QString self;
    XdgApplicationRegistry registry;
};

}

TEST_F(AppCopiesTest, listsEachOtherCopyOnceInLookupOrder)
{
    const QString elsewhere = program("opt/one copy/vantle \"screen\" $shot");
    const QString second = program("opt/two/vantle-screenshot");
    // home names second through TryExec while its Exec leads nowhere, system names elsewhere, and
    // other names second again. The result is second, elsewhere: the order of first mention, with
    // the repeat dropped.
    entry(home, "[Desktop Entry]\nTryExec=" + second.toUtf8() + "\nExec=/nowhere\n");
    entry(system, execEntry(elsewhere));
    entry(other, execEntry(second));
    EXPECT_EQ(copies(), (QStringList{second, elsewhere}));
}

TEST_F(AppCopiesTest, leavesOutThisCopyEvenThroughALink)
{
    const QString link = root.filePath("link-to-self");
    ASSERT_TRUE(QFile::link(self, link));
    entry(home, execEntry(link));
    entry(system, execEntry(self));
    EXPECT_TRUE(copies().isEmpty());
}

TEST_F(AppCopiesTest, aCopyThroughALinkAndDirectlyIsListedOnce)
{
    const QString copy = program("opt/copy/vantle-screenshot");
    const QString link = root.filePath("opt/link");
    ASSERT_TRUE(QFile::link(copy, link));
    entry(home, execEntry(link));
    entry(system, execEntry(copy));
    // The same program is named three times, twice through the link, and comes back once, under
    // the path the link points to.
    EXPECT_EQ(copies({link}), QStringList{copy});
}

TEST_F(AppCopiesTest, leavesOutCopiesOnReadOnlyVolumes)
{
    const QString readOnly = program("ro/vantle-screenshot");
    const QString writable = program("rw/vantle-screenshot");
    entry(home, execEntry(readOnly));
    entry(system, execEntry(writable));
    const auto onlyRo = [&](const QString &path) { return path.startsWith(root.filePath("ro/")); };
    EXPECT_EQ(copies({}, onlyRo), QStringList{writable});
}

TEST_F(AppCopiesTest, knownPathsStayListedWhileTheyExist)
{
    const QString known = program("old/vantle-screenshot");
    const QString gone = root.filePath("removed/vantle-screenshot");
    // No desktop entry exists in this test, so the list comes from the known paths alone: the
    // missing one drops out and the repeated one counts once.
    EXPECT_EQ(copies({gone, known, known}), QStringList{known});
}

TEST_F(AppCopiesTest, aBareProgramNameIsLookedUpInPath)
{
    const QString copy = program("bin/vantle-screenshot-copy");
    entry(home, "[Desktop Entry]\nExec=vantle-screenshot-copy --flag\n");
    // Replaces the whole of PATH with one folder, so the name can be found nowhere else.
    const ScopedEnvironment path("PATH", root.filePath("bin"));
    EXPECT_EQ(copies(), QStringList{copy});
    entry(home, "[Desktop Entry]\nExec=bin/vantle-screenshot-copy\n");
    EXPECT_TRUE(copies().isEmpty()) << "a relative path with a folder means nothing";
}

TEST_F(AppCopiesTest, badEntriesAreSkippedSilently)
{
    const QString good = program("good/vantle-screenshot");
    const QString loop = root.filePath("loop");
    ASSERT_TRUE(QFile::link(loop, loop));
    // Each case spoils the entry in home while system holds a sound one, so the lookup has to go
    // on to the next folder after a bad entry.
    struct Case {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"broken quoting", [&] { entry(home, "[Desktop Entry]\nExec=\"/opt/unclosed\n"); }},
        {"a bad escape in quotes", [&] { entry(home, "[Desktop Entry]\nExec=\"/opt/a\\\\b\"\n"); }},
        {"a missing program", [&] { entry(home, execEntry(root.filePath("missing"))); }},
        {"a loop of links", [&] { entry(home, execEntry(loop)); }},
        {"no Exec", [&] { entry(home, "[Desktop Entry]\nName=x\n"); }},
        {"Exec in another group", [&] { entry(home, "[Other]\nExec=" + good.toUtf8() + "\n"); }},
        {"too big", [&] { entry(home, execEntry(good) + QByteArray(70 * 1024, '#')); }},
        {"a FIFO", [&] {
             QDir().mkpath(QDir(home).filePath("applications"));
             // Opening a FIFO for reading normally blocks until something opens it for writing, so
             // a lookup that simply opened the entry would hang here.
             ASSERT_EQ(mkfifo(QDir(home).filePath(entryName).toUtf8().constData(), 0600), 0);
         }},
        {"a folder", [&] { QDir().mkpath(QDir(home).filePath(entryName)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, such as the FIFO, which would stand where the next
        // case makes a folder.
        QDir(home).removeRecursively();
        c.make();
        entry(system, execEntry(good));
        EXPECT_EQ(copies(), QStringList{good});
    }
}

TEST_F(AppCopiesTest, unregisteringChangesNoFile)
{
    const QString copy = program("opt/copy/vantle-screenshot");
    entry(home, execEntry(copy));
    entry(system, execEntry(copy));
    // Notes each path below the root with its size and its modification time in milliseconds.
    // Hidden and System bring in dot files and special files, and the sorting is needed because
    // QDirIterator promises no order.
    const auto listing = [&] {
        QStringList files;
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + " " + QString::number(QFileInfo(path).size())
                    + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs);
        }
        files.sort();
        return files;
    };
    const QStringList before = listing();
    const ScopedEnvironment dataHome("XDG_DATA_HOME", home);
    const ScopedEnvironment dataDirs("XDG_DATA_DIRS", system);
    AppCopies(registry, self).unregisterOtherCopies();
    EXPECT_EQ(listing(), before);
}

TEST(DesktopEntryFileTest, readsBackWhatAutostartEntryQuotes)
{
    // Apart from the plain path, each argument holds something the quoting must carry through:
    // quotes, shell characters, a percent sign, which starts a field code in an Exec line, or a
    // leading blank that splitting would swallow.
    const QString arguments[] = {
        QStringLiteral("/plain/path"),
        QStringLiteral("/with blanks/and \"quotes\""),
        QStringLiteral("/shell $HOME `date` 'single' \\back"),
        QStringLiteral("/percent 100%"),
        QStringLiteral(" leading blank"),
    };
    for (const QString &argument : arguments) {
        SCOPED_TRACE(argument.toStdString());
        const QString written = AutostartEntry::escapeValue(AutostartEntry::quoteExecArgument(argument)
                                                            + QStringLiteral(" --launched-at-login"));
        // Undoes the writing backwards: first the escapes of the value, then the quotes of the
        // arguments.
        const auto split = DesktopEntryFile::splitExec(DesktopEntryFile::unescapeValue(written));
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(*split, (QStringList{argument, QStringLiteral("--launched-at-login")}));
    }
    // A line of blanks gives no value rather than an empty list, the same as a quote left open.
    EXPECT_EQ(DesktopEntryFile::splitExec(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(DesktopEntryFile::splitExec(QStringLiteral("\"open")), std::nullopt);
}
