// The tray's Recent Captures submenu over the delegate's real record store: a line whose record is gone says
// "couldn't reopen that capture" and leaves the capture alone, a line whose record is there reopens it, and a
// thumbnail the editor bakes anew reaches only its own line.
#include "ShellFixture.h"

#include "MenuBarContent.h"
#include "RecentCaptureRow.h"
#include "RecentsStore.h"
#include "RecoveryModel.h"

#include "platform/XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QThreadPool>
#include <QWidgetAction>

namespace {

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class RecentCapturesMenuTest : public ShellFixture {
protected:
    void SetUp() override
    {
        completeOnboarding();
        makeDelegate().runStartup();
        runPosted();
        first = record(filled(64, 48, qRgb(200, 30, 30)));
        second = record(filled(64, 48, qRgb(30, 30, 200)));
        content = std::make_unique<MenuBarContent>(*delegate, presentation, defaults, clock, MenuBarHooks{});
        calls.clear();
        editorShown.clear();
    }

    void TearDown() override
    {
        // The menu fits the thumbnails the store announces on the pool, reading the store: done before it goes.
        QThreadPool::globalInstance()->waitForDone();
        content.reset();
    }

    QString record(const QImage &image)
    {
        const CapturedImage capture(image, 1.0);
        const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
        delegate->recents().recordCapture(capture, id);
        settle();
        return id;
    }

    // Lets the record queue finish and delivers what it announced to the main thread.
    void settle()
    {
        delegate->recents().queue().sync([] {});
        runPosted();
    }

    QMenu *recentsMenu() const
    {
        for (QAction *action : content->menu().actions()) {
            if (action->menu())
                return action->menu();
        }
        return nullptr;
    }

    // Fills the submenu as opening it does.
    QMenu *openRecents()
    {
        QMenu *menu = recentsMenu();
        if (menu)
            emit menu->aboutToShow();
        return menu;
    }

    QAction *line(const QString &id) const
    {
        for (QAction *action : recentsMenu()->actions()) {
            if (action->property("recordID").toString() == id)
                return action;
        }
        return nullptr;
    }

    RecentCaptureRow *row(const QString &id) const
    {
        auto *action = qobject_cast<QWidgetAction *>(line(id));
        return action ? qobject_cast<RecentCaptureRow *>(action->defaultWidget()) : nullptr;
    }

    QString recordFolder(const QString &id) const
    {
        return dataHome.path() + "/" + vantle::platform::bundleIdentifier + "/recents/" + id;
    }

    // The colour at the middle of the row's thumbnail box (6, 5, 102.4 × 64), as the row draws itself.
    static QRgb thumbnailColour(RecentCaptureRow *shown)
    {
        if (!shown->isVisible())
            shown->resize(shown->sizeHint());
        return shown->grab().toImage().pixel(57, 37);
    }

    QString first;
    QString second;
    std::unique_ptr<MenuBarContent> content;
};

}

TEST_F(RecentCapturesMenuTest, aLineWhoseRecordIsGoneSaysSoAndLeavesTheCaptureAlone)
{
    ASSERT_NE(openRecents(), nullptr);
    ASSERT_NE(line(first), nullptr);
    ASSERT_TRUE(QDir(recordFolder(first)).removeRecursively());
    delegate->recovery().setPendingRecordID(second);

    line(first)->trigger();
    EXPECT_EQ(delegate->capture().status(), QStringLiteral("couldn't reopen that capture"));
    EXPECT_FALSE(delegate->capture().captured());
    EXPECT_TRUE(editorShown.empty());
    EXPECT_FALSE(delegate->recovery().hasPendingRecord()) << "the offer is withdrawn either way";

    // A line whose record is there reopens it with its record.
    ASSERT_NE(openRecents(), nullptr);
    ASSERT_NE(line(second), nullptr);
    line(second)->trigger();
    ASSERT_TRUE(delegate->capture().captured());
    EXPECT_EQ(delegate->capture().captured()->recoveryRecordID, second);
    EXPECT_EQ(delegate->capture().captured()->image().pixel(10, 10), qRgb(30, 30, 200));
    EXPECT_EQ(editorShown.size(), 1u);
}

TEST_F(RecentCapturesMenuTest, aNewThumbnailRedrawsOnlyItsOwnLine)
{
    // Opening the submenu fills it.
    QMenu *menu = recentsMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    RecentCaptureRow *updated = row(first);
    RecentCaptureRow *other = row(second);
    ASSERT_NE(updated, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(updated->isVisible());
    EXPECT_EQ(thumbnailColour(updated), qRgb(200, 30, 30));
    EXPECT_EQ(thumbnailColour(other), qRgb(30, 30, 200));
    const qint64 otherKey = other->thumbnail().cacheKey();
    QCoreApplication::processEvents();
    PaintCounter updatedPaints(updated);
    PaintCounter otherPaints(other);

    // The editor bakes a green thumbnail for the first record.
    QTemporaryDir folder;
    const QString baked = folder.filePath("thumbnail.png");
    ASSERT_TRUE(filled(64, 48, qRgb(30, 200, 30)).save(baked));
    delegate->recents().updateThumbnail(first, baked, false);
    settle();
    QCoreApplication::processEvents();

    // Counted before looking: taking a row's picture paints it too.
    EXPECT_GE(updatedPaints.count, 1);
    EXPECT_EQ(otherPaints.count, 0);
    EXPECT_EQ(other->thumbnail().cacheKey(), otherKey);
    EXPECT_EQ(thumbnailColour(updated), qRgb(30, 200, 30));
    EXPECT_EQ(thumbnailColour(other), qRgb(30, 30, 200));
    menu->close();
}

// A row keeps its thumbnail only at the size it draws it; opening the menu again reuses what the rows drew, and a
// thumbnail that changed while the menu was closed is the one the next opening shows.
TEST_F(RecentCapturesMenuTest, rowsKeepWhatTheyDrawAndTheNextOpeningShowsWhatChanged)
{
    const QString large = record(filled(1024, 576, qRgb(200, 30, 30)));
    ASSERT_EQ(delegate->recents().cachedThumbnail(large).size(), QSize(512, 288));
    ASSERT_NE(openRecents(), nullptr);
    RecentCaptureRow *shown = row(large);
    ASSERT_NE(shown, nullptr);
    const double scale = shown->devicePixelRatioF();
    const QSizeF points = RecentCaptureRow::fitThumbnail(QSize(512, 288), scale).points;

    EXPECT_EQ(shown->thumbnail().size(), QSize(qRound(points.width() * scale), qRound(points.height() * scale)));
    EXPECT_EQ(thumbnailColour(shown), qRgb(200, 30, 30));
    const qint64 drawn = shown->thumbnail().cacheKey();

    ASSERT_NE(openRecents(), nullptr);
    ASSERT_NE(row(large), nullptr);
    EXPECT_EQ(row(large)->thumbnail().cacheKey(), drawn) << "decoded again";

    // The editor bakes a green thumbnail while the menu is closed.
    QTemporaryDir folder;
    const QString baked = folder.filePath("thumbnail.png");
    ASSERT_TRUE(filled(512, 288, qRgb(30, 200, 30)).save(baked));
    delegate->recents().updateThumbnail(large, baked, false);
    settle();

    ASSERT_NE(openRecents(), nullptr);
    ASSERT_NE(row(large), nullptr);
    EXPECT_EQ(thumbnailColour(row(large)), qRgb(30, 200, 30));
    EXPECT_EQ(thumbnailColour(row(first)), qRgb(200, 30, 30));
}

// The tray menu's shortcut column keeps a margin from the menu's right edge, on a plain row and a highlighted
// one: the widest shortcut, the timed capture's Ctrl+Alt+Shift+2, once touched it.
TEST_F(RecentCapturesMenuTest, theWidestShortcutKeepsAMarginFromTheMenusEdge)
{
    QMenu &menu = content->menu();
    emit menu.aboutToShow();
    QAction *timed = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->text().endsWith(QStringLiteral("\tCtrl+Alt+Shift+2")))
            timed = action;
    }
    ASSERT_NE(timed, nullptr);
    menu.adjustSize();
    menu.show();
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted ? "highlighted" : "plain");
        menu.setActiveAction(highlighted ? timed : nullptr);
        QCoreApplication::processEvents();
        const QImage picture = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect row = menu.actionGeometry(timed);
        // The row's own fill beside its shortcut, a pixel in from the row's end.
        const QColor fill = picture.pixelColor(row.right() - 1, row.top() + 2);
        int lastInk = -1;
        for (int x = row.left(); x < row.right(); ++x) {
            for (int y = row.top() + 3; y < row.bottom() - 2; ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                if (std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green())
                        + std::abs(pixel.blue() - fill.blue())
                    > 90)
                    lastInk = x;
            }
        }
        ASSERT_GE(lastInk, 0) << "the shortcut was not drawn";
        EXPECT_GE(picture.width() - 1 - lastInk, 8) << "the shortcut ends " << picture.width() - 1 - lastInk
                                                    << " px from the menu's edge";
    }
    menu.hide();
}
