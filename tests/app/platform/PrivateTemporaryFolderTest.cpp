// The private folder for short-lived files: the runtime folder's own subfolder only while it is ours and 0700,
// else one 0700 folder for the process.
#include "platform/XdgPaths.h"

#include "TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vantle::platform::XdgPaths;

namespace {

unsigned modeOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

QString processFolder()
{
    const ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QString());
    return XdgPaths::privateTemporaryFolder();
}

TEST(PrivateTemporaryFolderTest, theRuntimeFolderIsMadeWithMode0700)
{
    QTemporaryDir runtime;
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path());
    const QString folder = XdgPaths::privateTemporaryFolder();
    EXPECT_EQ(folder, runtime.path() + "/software.vantleworks.screenshot");
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(XdgPaths::privateTemporaryFolder(), folder);
}

TEST(PrivateTemporaryFolderTest, aRuntimeFolderOthersCouldEnterOrALinkIsNotUsed)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    const ScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.path());
    const QString folder = runtime.path() + "/software.vantleworks.screenshot";
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    for (const Case &each : {Case{"mode 0755", [&] { ::mkdir(QFile::encodeName(folder).constData(), 0755); }},
                             Case{"a link to a 0700 folder", [&] {
                                      ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
                                      QFile::link(elsewhere.path(), folder);
                                  }}}) {
        each.make();
        const QString used = XdgPaths::privateTemporaryFolder();
        EXPECT_NE(used, folder) << each.what;
        EXPECT_FALSE(used.isEmpty()) << each.what;
        EXPECT_EQ(modeOf(used), 0700u) << each.what;
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        ::rmdir(QFile::encodeName(folder).constData());
    }
}

TEST(PrivateTemporaryFolderTest, withoutARuntimeFolderOneFolderServesTheProcess)
{
    const QString first = processFolder();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(modeOf(first), 0700u);
    EXPECT_EQ(processFolder(), first);
    // A relative runtime path does not count either.
    const ScopedEnvironment relative("XDG_RUNTIME_DIR", "relative/run");
    EXPECT_EQ(XdgPaths::privateTemporaryFolder(), first);
}

TEST(PrivateTemporaryFolderTest, theProcessFolderIsNotUsedOnceOthersCouldEnterIt)
{
    const QString folder = processFolder();
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    EXPECT_TRUE(processFolder().isEmpty());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(processFolder(), folder);
}

}
