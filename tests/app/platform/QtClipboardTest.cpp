// The clipboard writer: the forms are encoded on the utility pool and reach the clipboard on the main thread; a
// newer write supersedes one still encoding; a picture that cannot become PNG leaves the clipboard alone. Pending
// forms are on offer at once, and a reader waits for them while the main thread's share of their making runs.
#include "TestApplication.h"

#include "platform/ManualTaskDispatcher.h"
#include "platform/PendingClipboardForms.h"
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QCoreApplication>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using vantle::platform::ManualTaskDispatcher;
using vantle::platform::PendingClipboardForms;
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

namespace {

std::shared_ptr<PendingClipboardForms> pendingPicture()
{
    return std::make_shared<PendingClipboardForms>(QStringList{QStringLiteral("image/png"), QStringLiteral("image/bmp")});
}

}

// A paste asked for before the picture is made gets the picture, not what the clipboard held before: the read
// waits, running the main-thread steps of the making meanwhile.
TEST_F(QtClipboardTest, pendingFormsAreOfferedAtOnceAndAReaderWaitsForThem)
{
    const auto forms = pendingPicture();
    clipboard.writePending(forms);
    EXPECT_EQ(clipboard.formats(), (QStringList{QStringLiteral("image/png"), QStringLiteral("image/bmp")}));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText()) << "the text before is still on offer";

    // The last step of the making runs on the main thread, as the copy's render does.
    const QByteArray png = *vantle::platform::Clipboard::encode(filled(Qt::red), "png");
    dispatcher.postToMain([&] { forms->provide(QStringLiteral("image/png"), png); });
    EXPECT_EQ(clipboard.data(QStringLiteral("image/png")), png);

    // One made on another thread while the reader waits.
    std::thread maker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        forms->provide(QStringLiteral("image/bmp"), QByteArray("BM made"));
    });
    EXPECT_EQ(clipboard.data(QStringLiteral("image/bmp")), QByteArray("BM made"));
    maker.join();
}

TEST_F(QtClipboardTest, aFormGivenUpEndsTheWaitEmpty)
{
    const auto forms = pendingPicture();
    clipboard.writePending(forms);
    dispatcher.postToMain([&] { forms->abandon(); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(clipboard.data(QStringLiteral("image/png")).isEmpty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Setting the clipboard deletes the data Qt is reading from: a write asked for while a reader waits is put off
// until the wait is over, and then lands.
TEST_F(QtClipboardTest, aWriteDuringAWaitLandsAfterIt)
{
    const auto forms = pendingPicture();
    clipboard.writePending(forms);
    const QByteArray png = *vantle::platform::Clipboard::encode(filled(Qt::blue), "png");
    dispatcher.postToMain([&] {
        clipboard.writeText(QStringLiteral("typed meanwhile"));
        forms->provide(QStringLiteral("image/png"), png);
    });
    EXPECT_EQ(clipboard.data(QStringLiteral("image/png")), png);
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/png")));
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard.plainText(), QString("typed meanwhile"));
}

TEST_F(QtClipboardTest, withdrawingEmptiesTheClipboardOnlyWhileItOffersThoseForms)
{
    const auto failed = pendingPicture();
    clipboard.writePending(failed);
    const auto later = pendingPicture();
    clipboard.writePending(later);
    clipboard.withdraw(failed);
    EXPECT_TRUE(clipboard.formats().contains(QStringLiteral("image/png"))) << "a newer copy was withdrawn";
    clipboard.withdraw(later);
    EXPECT_TRUE(clipboard.formats().isEmpty());
}
