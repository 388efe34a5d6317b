// Whole-file replacement: the new contents or the old ones, never a truncated file, and no temporary left over.
#include "platform/AtomicFile.h"

#include "TestApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using vantle::platform::AtomicFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
};

}

TEST_F(AtomicFileTest, createsParentFoldersAndReplacesContents)
{
    const QString path = folder.filePath("a/b/file.json");

    ASSERT_TRUE(AtomicFile::write(path, "first"));
    ASSERT_TRUE(AtomicFile::write(path, "second"));

    EXPECT_EQ(readFile(path), "second");
    EXPECT_EQ(QDir(folder.filePath("a/b")).entryList(QDir::Files), QStringList{"file.json"});
}

TEST_F(AtomicFileTest, newFileGetsTheUsualPermissions)
{
    const mode_t previous = ::umask(022);
    const bool written = AtomicFile::write(folder.filePath("file"), "x");
    ::umask(previous);

    ASSERT_TRUE(written);
    struct stat status {};
    ASSERT_EQ(::stat(folder.filePath("file").toUtf8().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, fullDiskKeepsTheOldFileWhole)
{
    const QString path = folder.filePath("file");
    ASSERT_TRUE(AtomicFile::write(path, "old contents"));

    QString error;
    bool written = true;
    {
        ScopedFileSizeLimit limit(64);
        written = AtomicFile::write(path, QByteArray(4096, 'n'), &error);
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), "old contents");
    EXPECT_EQ(filesInFolder(), QStringList{"file"});
}

TEST_F(AtomicFileTest, pathBelowARegularFileFails)
{
    writeFile(folder.filePath("plain"), "x");

    QString error;
    EXPECT_FALSE(AtomicFile::write(folder.filePath("plain/file"), "x", &error));
    EXPECT_TRUE(error.contains("cannot create the folder"));
}
