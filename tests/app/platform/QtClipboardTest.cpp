// The clipboard writer: the forms are encoded on the utility pool and reach the clipboard on the main thread; a
// newer write supersedes one still encoding; a picture that cannot become PNG leaves the clipboard alone.
#include "TestApplication.h"

#include "platform/ManualTaskDispatcher.h"
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using vantle::platform::ManualTaskDispatcher;
using vantle::platform::QtClipboard;

namespace {

class QtClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        auto *marker = new QMimeData;
        marker->setText(QStringLiteral("before"));
        QGuiApplication::clipboard()->setMimeData(marker);
    }

    static QImage filled(QColor colour)
    {
        QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

    static QImage clipboardPng()
    {
        return QImage::fromData(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), "png");
    }

    ManualTaskDispatcher dispatcher;
    QtClipboard clipboard{dispatcher};
};

}

TEST_F(QtClipboardTest, formsAreEncodedOffTheMainThreadAndSetOnIt)
{
    clipboard.writeImage(filled(Qt::red));
    EXPECT_EQ(dispatcher.pendingUtilityTasks(), 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    dispatcher.runUtilityTasks();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    dispatcher.runMainTasks();

    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
    EXPECT_EQ(clipboardPng().pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_FALSE(QImage::fromData(data->data(QStringLiteral("image/bmp")), "bmp").isNull());
}

TEST_F(QtClipboardTest, newerWriteSupersedesOneStillEncoding)
{
    clipboard.writeImage(filled(Qt::red));
    clipboard.writeImage(filled(Qt::blue));

    dispatcher.runUtilityTasks();
    dispatcher.runMainTasks();

    EXPECT_EQ(clipboardPng().pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(QtClipboardTest, pictureWithoutPngLeavesTheClipboardAlone)
{
    clipboard.writeImage(QImage());

    dispatcher.runUtilityTasks();
    dispatcher.runMainTasks();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(QtClipboardTest, encodingFinishedAfterTheWriterWentAwayIsDropped)
{
    {
        QtClipboard shortLived(dispatcher);
        shortLived.writeImage(filled(Qt::green));
    }
    dispatcher.runUtilityTasks();
    dispatcher.runMainTasks();

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(QtClipboardTest, textIsWrittenAndReadAndEveryChangeIsCounted)
{
    const quint64 before = clipboard.changeCount();
    clipboard.writeText(QStringLiteral("copied words"));
    EXPECT_GT(clipboard.changeCount(), before);
    EXPECT_EQ(clipboard.plainText(), QString("copied words"));
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("text/plain")));
    EXPECT_EQ(clipboard.data(QStringLiteral("text/plain")), QByteArray("copied words"));

    // Another owner's contents count as a change as well.
    const quint64 afterText = clipboard.changeCount();
    auto *other = new QMimeData;
    other->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 x}"));
    QGuiApplication::clipboard()->setMimeData(other);
    EXPECT_GT(clipboard.changeCount(), afterText);
    EXPECT_EQ(clipboard.plainText(), std::nullopt);
    EXPECT_EQ(clipboard.data(QStringLiteral("text/rtf")), QByteArray("{\\rtf1 x}"));
    EXPECT_TRUE(clipboard.data(QStringLiteral("image/png")).isEmpty());
}

TEST_F(QtClipboardTest, textSupersedesAnImageStillEncoding)
{
    clipboard.writeImage(filled(Qt::blue));
    clipboard.writeText(QStringLiteral("later"));
    dispatcher.runUtilityTasks();
    dispatcher.runMainTasks();
    EXPECT_EQ(clipboard.plainText(), QString("later"));
    EXPECT_FALSE(clipboard.formats().contains(QStringLiteral("image/png")));
}
