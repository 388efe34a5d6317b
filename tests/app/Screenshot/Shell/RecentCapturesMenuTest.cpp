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
#include <QFile>
#include <QEvent>
#include <QMenu>
#include <QThreadPool>
#include <QWidgetAction>
#include <condition_variable>
#include <map>
#include <mutex>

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

// The menu fits a new thumbnail on the thread pool. A fit still waiting there when the menu and the store go must
// reach neither: under the address sanitizer a read of the gone store stops the test.
TEST_F(RecentCapturesMenuTest, aThumbnailFitStillQueuedWhenTheStoreGoesReachesNeitherMenuNorStore)
{
    ASSERT_NE(openRecents(), nullptr);
    ASSERT_NE(row(first), nullptr);
    ASSERT_FALSE(row(first)->isVisible());
    QThreadPool &pool = *QThreadPool::globalInstance();
    ASSERT_TRUE(pool.waitForDone(30000));
    std::mutex gate;
    std::condition_variable opened;
    bool open = false;
    // Every thread of the pool busy, so the fit waits in its queue.
    for (int thread = 0; thread < pool.maxThreadCount(); ++thread) {
        pool.start([&] {
            std::unique_lock lock(gate);
            opened.wait(lock, [&open] { return open; });
        });
    }
    QTemporaryDir folder;
    const QString baked = folder.filePath("thumbnail.png");
    ASSERT_TRUE(filled(64, 48, qRgb(30, 200, 30)).save(baked));
    delegate->recents().updateThumbnail(first, baked, false);
    settle();
    ASSERT_EQ(pool.activeThreadCount(), pool.maxThreadCount());

    content.reset();
    delegate.reset();
    {
        std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();

    EXPECT_TRUE(pool.waitForDone(30000));
    QCoreApplication::processEvents();
}

namespace {

// A start over records of an earlier run that have no thumbnails yet, their thumbnail work held at each record
// until the test is waiting for the program (inside a call that may wait for the record queue): so the records a
// call waited for are counted, however fast the machine.
class RecentCapturesMenuBackfillTest : public RecentCapturesMenuTest {
protected:
    static constexpr int records = 10;

    void SetUp() override
    {
        completeOnboarding();
        {
            RecentsStore earlier(clock, dispatcher);
            ASSERT_EQ(earlier.open(), std::nullopt);
            for (int index = 0; index < records; ++index) {
                clock.advance(std::chrono::seconds(1));
                const QRgb colour = qRgb(20 * index, 30, 30);
                const CapturedImage capture(filled(600, 300, colour), 1.0);
                const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
                earlier.recordCapture(capture, id);
                ids.prepend(id);
                colours[id] = colour;
            }
            earlier.queue().sync([&earlier] { earlier.close(); });
        }
        runPosted();
        for (const QString &id : std::as_const(ids))
            ASSERT_TRUE(QFile::remove(recordFolder(id) + "/thumb.png"));

        makeDelegate();
        delegate->recents().setBackfillStepSize(1);
        delegate->recents().setThumbnailWorkHook([this](const QString &) {
            std::unique_lock lock(gate);
            const int ticket = ++entered;
            const bool letThrough = changed.wait_for(
                lock, heldFor, [this, ticket] { return (programWaiting && ticket <= admitted) || finished; });
            if (!letThrough && programWaiting)
                ++stalls;
        });
        whileWaiting([this] { delegate->runStartup(); });
        runPosted();
        content = std::make_unique<MenuBarContent>(*delegate, presentation, defaults, clock, MenuBarHooks{});
    }

    void TearDown() override
    {
        {
            std::lock_guard lock(gate);
            finished = true;
        }
        changed.notify_all();
        RecentCapturesMenuTest::TearDown();
    }

    // Runs the call with held thumbnail work let through: the records' work begun before it, and that of two more
    // records at most. Returns how often the call was stuck behind a record held back beyond those (each held for
    // heldFor, then let go): a call that waits for more than two records' work. The bound is on what the call
    // waits for, not on how far the background thread gets meanwhile, which depends on the machine's load.
    int whileWaiting(const std::function<void()> &call)
    {
        int stallsBefore = 0;
        {
            std::lock_guard lock(gate);
            programWaiting = true;
            admitted = entered + 2;
            stallsBefore = stalls;
        }
        changed.notify_all();
        call();
        std::lock_guard lock(gate);
        programWaiting = false;
        return stalls - stallsBefore;
    }

    int enteredSoFar()
    {
        std::lock_guard lock(gate);
        return entered;
    }

    QStringList ids;
    std::map<QString, QRgb> colours;
    std::mutex gate;
    std::condition_variable changed;
    static constexpr std::chrono::seconds heldFor{10};
    int entered = 0;
    int admitted = 0;
    int stalls = 0;
    bool programWaiting = false;
    bool finished = false;
};

}

// Ten records of an earlier run whose thumbnails are slow to make (pictures that take long to decode): hovering
// Recent Captures again, and quitting, each wait for the record whose thumbnail is being made at that moment, not for
// the thumbnails the menu asked for nor for the rest of the backfill; after the quit no thumbnail work starts.
TEST_F(RecentCapturesMenuBackfillTest, theMenuAndTheQuitWaitForOneRecordOfTheBackfillAtMost)
{
    EXPECT_EQ(whileWaiting([this] { ASSERT_NE(openRecents(), nullptr); }), 0);
    for (const QString &id : std::as_const(ids))
        ASSERT_NE(row(id), nullptr);

    EXPECT_EQ(whileWaiting([this] { ASSERT_NE(openRecents(), nullptr); }), 0) << "waited behind the menu's thumbnails";
    EXPECT_NE(row(ids.last()), nullptr);

    EXPECT_EQ(whileWaiting([this] { delegate->requestQuit(); }), 0) << "the quit waited behind thumbnail work";
    EXPECT_EQ(exitCode, 0);
    const int atQuit = enteredSoFar();
    whileWaiting([this] { delegate->recents().queue().sync([] {}); });
    whileWaiting([this] { delegate->recents().queue().sync([] {}); });
    EXPECT_EQ(enteredSoFar(), atQuit) << "thumbnail work went on after the quit";
}

// The menu shows what the memo holds and a placeholder for the rest, and fills a row in when its thumbnail arrives.
TEST_F(RecentCapturesMenuBackfillTest, aRowWithoutAThumbnailYetFillsInWhenItArrives)
{
    QMenu *menu = recentsMenu();
    ASSERT_NE(menu, nullptr);
    whileWaiting([&menu] {
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
    });
    QString waiting;
    for (const QString &id : std::as_const(ids)) {
        ASSERT_NE(row(id), nullptr);
        if (row(id)->thumbnail().isNull())
            waiting = id;
    }
    ASSERT_FALSE(waiting.isEmpty()) << "every thumbnail was ready before the menu opened";
    RecentCaptureRow *shown = row(waiting);

    for (int round = 0; round < 2 * records && shown->thumbnail().isNull(); ++round) {
        whileWaiting([this] { delegate->recents().queue().sync([] {}); });
        runPosted();
        QCoreApplication::processEvents();
    }

    EXPECT_FALSE(shown->thumbnail().isNull());
    EXPECT_EQ(thumbnailColour(shown), colours.at(waiting));
    menu->close();
}
