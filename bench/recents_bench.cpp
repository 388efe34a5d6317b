// Prints what the store of recent captures costs: the main thread's share of recording a capture (it only
// shares the pixels and queues the work), the queue's time until the record is listed with its thumbnail,
// and opening a store of ten records, with and without the thumbnail backfill that follows.
#include "CapturedImage.h"
#include "RecentsStore.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/SystemClock.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int recordRuns = 10;
constexpr int openRuns = 5;

struct Figure {
    QString name;
    double milliseconds;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A title bar, a sidebar gradient and rows of glyph-sized strokes: about as hard to compress as a screen.
QImage screenLike(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (y < 56)
                row[x] = qRgb(232, 232, 236);
            else if (x < width / 6)
                row[x] = qRgb(30 + 50 * y / height, 40 + 30 * x / width, 90 + 80 * y / height);
            else if ((y / 18) % 2 == 0 && (x * 7 + y * 3) % 11 < 3)
                row[x] = qRgb(20, 20, 24);
            else
                row[x] = qRgb(250, 250, 250);
        }
    }
    return image;
}

QString newID(const CapturedImage &capture)
{
    return capture.id.toString(QUuid::WithoutBraces).toUpper();
}

class Bench {
public:
    explicit Bench(const QString &dataHome)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        recentsFolder = dataHome + "/software.vantleworks.screenshot/recents";
    }

    void recordCaptures(int width, int height)
    {
        auto store = openStore();
        std::vector<double> main;
        std::vector<double> listed;
        const QImage pixels = screenLike(width, height);
        for (int run = 0; run < recordRuns; ++run) {
            const CapturedImage capture(pixels, 2.0);
            QElapsedTimer timer;
            timer.start();
            store->recordCapture(capture, newID(capture));
            main.push_back(millisecondsSince(timer));
            store->queue().sync([] {});
            listed.push_back(millisecondsSince(timer));
        }
        closeStore(*store);
        const QString size = QString("%1x%2").arg(width).arg(height);
        figures.push_back({"record_capture_main_ms_" + size, median(main)});
        figures.push_back({"record_to_listed_with_thumb_ms_" + size, median(listed)});
    }

    // The store holds ten records from recordCaptures; `withoutThumbs` deletes their thumbnails first, as
    // after records from an older run, so the backfill must make them all.
    void openTenRecords(bool withoutThumbs, std::vector<double> &open, std::vector<double> &withBackfill)
    {
        if (withoutThumbs)
            removeThumbnails();
        auto store = std::make_unique<RecentsStore>(clock, dispatcher);
        QElapsedTimer timer;
        timer.start();
        store->open();
        open.push_back(millisecondsSince(timer));
        waitForBackfill(*store);
        withBackfill.push_back(millisecondsSince(timer));
        closeStore(*store);
        dispatcher.runMainTasks();
    }

    void openFigures()
    {
        std::vector<double> open, withBackfill, unusedOpen, makingThumbs;
        for (int run = 0; run < openRuns; ++run) {
            openTenRecords(false, open, withBackfill);
            openTenRecords(true, unusedOpen, makingThumbs);
        }
        figures.push_back({"open_with_backfill_ms_10_records", median(withBackfill)});
        figures.push_back({"open_with_backfill_making_thumbs_ms_10_records", median(makingThumbs)});
        openMilliseconds = median(open);
    }

    void print() const
    {
        const auto line = [](const QString &name, double value) {
            std::printf("figure: %s = %.3f ms\n", qPrintable(name), value);
        };
        // The two headline figures come last.
        for (const Figure &figure : figures) {
            if (figure.name != "record_capture_main_ms_5120x2880")
                line(figure.name, figure.milliseconds);
        }
        for (const Figure &figure : figures) {
            if (figure.name == "record_capture_main_ms_5120x2880")
                line(figure.name, figure.milliseconds);
        }
        line("open_ms_10_records", openMilliseconds);
    }

private:
    std::unique_ptr<RecentsStore> openStore()
    {
        auto store = std::make_unique<RecentsStore>(clock, dispatcher);
        store->open();
        store->queue().sync([] {});
        return store;
    }

    void closeStore(RecentsStore &store)
    {
        store.queue().sync([&] { store.close(); });
        dispatcher.runMainTasks();
    }

    // The backfill takes one record a step behind whatever else is queued, and each record it loads or makes
    // announces its thumbnail once: done when all ten have. Each pass waits for at least one step.
    void waitForBackfill(RecentsStore &store)
    {
        constexpr int records = 10;
        int announced = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&store, &RecentsStore::thumbUpdated, [&announced] { ++announced; });
        for (int pass = 0; pass <= records && announced < records; ++pass) {
            store.queue().sync([] {});
            dispatcher.runMainTasks();
        }
        QObject::disconnect(counting);
        if (announced < records)
            std::fprintf(stderr, "recents_bench: the backfill announced %d of %d thumbnails\n", announced, records);
    }

    void removeThumbnails()
    {
        QDirIterator files(recentsFolder, {"thumb.png"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QFile::remove(files.next());
    }

    vantle::platform::SystemClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    QString recentsFolder;
    std::vector<Figure> figures;
    double openMilliseconds = 0;
};

}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dataHome;
    if (!dataHome.isValid()) {
        std::fprintf(stderr, "recents_bench: no temporary folder\n");
        return 1;
    }
    Bench bench(dataHome.path());
    bench.recordCaptures(2880, 1800);
    bench.recordCaptures(5120, 2880);
    bench.openFigures();
    bench.print();
    return 0;
}
