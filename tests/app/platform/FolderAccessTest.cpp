// Bookmarks as folder paths, access as "exists and can be written", and which folders are inside a Trash.
#include "platform/FolderAccess.h"

#include "TestApplication.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantle::platform::FolderAccess;

TEST(FolderAccess, bookmarkResolvesToTheFolderWhileItExists)
{
    QTemporaryDir root;
    const QString folder = root.filePath("Screenshots");
    QDir().mkpath(folder);

    const auto data = FolderAccess::bookmarkData(folder);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, folder.toUtf8());
    const auto resolved = FolderAccess::resolveBookmark(*data);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, folder);
    EXPECT_FALSE(resolved->stale);

    QDir(folder).removeRecursively();
    EXPECT_FALSE(FolderAccess::resolveBookmark(*data));
}

TEST(FolderAccess, untidyBookmarkResolvesAsStale)
{
    QTemporaryDir root;
    const auto resolved = FolderAccess::resolveBookmark((root.path() + "//./").toUtf8());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, root.path());
    EXPECT_TRUE(resolved->stale);
}

TEST(FolderAccess, bookmarkOfNoFolderIsRefused)
{
    QTemporaryDir root;
    writeFile(root.filePath("file.png"), "not a folder");
    struct Case {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"relative", "Pictures"},
        {"a plain file", root.filePath("file.png").toUtf8()},
        {"missing", root.filePath("gone").toUtf8()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(FolderAccess::resolveBookmark(row.data));
    }
    EXPECT_FALSE(FolderAccess::bookmarkData(QString()));
    EXPECT_FALSE(FolderAccess::bookmarkData("relative/folder"));
}

TEST(FolderAccess, accessNeedsAnExistingDirectory)
{
    QTemporaryDir root;
    writeFile(root.filePath("file"), "x");
    EXPECT_TRUE(FolderAccess::startAccess(root.path()));
    EXPECT_FALSE(FolderAccess::startAccess(root.filePath("file")));
    EXPECT_FALSE(FolderAccess::startAccess(root.filePath("missing")));
}

TEST(FolderAccess, trashFolders)
{
    ScopedEnvironment dataHome("XDG_DATA_HOME", "/home/me/.local/share");
    struct Case {
        const char *name;
        const char *path;
        bool inTrash;
    } cases[] = {
        // The user's own Trash and everything below it.
        {"home trash", "/home/me/.local/share/Trash", true},
        {"home trash files", "/home/me/.local/share/Trash/files/Shots", true},
        // A per-volume trash of a user and the shared per-volume folder.
        {"volume trash", "/media/usb/.Trash-1000/files/Shots", true},
        {"shared volume trash", "/media/usb/.Trash/1000/files", true},
        // Names that only begin like a trash do not count.
        {"trashes", "/media/usb/.Trashes/Shots", false},
        {"trash with a name", "/media/usb/.Trash-me", false},
        {"similar folder", "/home/me/.local/share/Trashy", false},
        // Path spelling does not hide a trash.
        {"untidy path", "/home/me/.local/share/./Trash//files", true},
        {"ordinary", "/home/me/Pictures", false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FolderAccess::isInTrash(QString::fromUtf8(row.path)), row.inTrash);
    }
}
