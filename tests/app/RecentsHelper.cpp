// A second process for the crash-recovery tests: it records captures through a real RecentsStore, prints
// "ready <record id>" once its writes are on disk, and then waits to be killed (or exits cleanly, or keeps
// saving scenes, or writes under a file-size limit), so the test can look at what the next start finds.
#include "CapturedImage.h"
#include "Diagnostics.h"
#include "RecentsStore.h"
#include "platform/ManualTaskDispatcher.h"
#include "platform/MemoryLog.h"
#include "platform/SystemClock.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QImage filledImage(int width, int height, bool noisy)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, noisy ? (state | 0xff000000u) : qRgb(x % 256, y % 256, 90));
        }
    }
    return image;
}

QString recordNew(RecentsStore &store, const QImage &image, const QString &sourceFile = QString())
{
    CapturedImage capture(image, 1.0);
    if (!sourceFile.isEmpty())
        capture.sourceURL = QUrl::fromLocalFile(sourceFile);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
    store.recordCapture(capture, id);
    return id;
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

[[noreturn]] void waitToBeKilled()
{
    for (;;)
        pause();
}

QString sceneWithShapes(int count)
{
    QString shapes;
    for (int index = 0; index < count; ++index)
        shapes += QString("%1{\"color\":\"#FF0000FF\",\"h\":4,\"id\":%2,\"kind\":\"rect\",\"stroke_width\":2,"
                          "\"w\":4,\"x\":%3,\"y\":0}")
                      .arg(index == 0 ? "" : ",")
                      .arg(index + 1)
                      .arg(index);
    return "{\"format_version\":1,\"shapes\":[" + shapes + "]}";
}

}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    vantle::platform::SystemClock clock;
    vantle::platform::ManualTaskDispatcher dispatcher;
    vantle::platform::MemoryLog log;
    setDiagnosticLog(&log);
    RecentsStore store(clock, dispatcher);

    if (mode == "full-disk") {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(arguments.value(2).toLong());
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    store.open();

    if (mode == "crash" || mode == "clean") {
        recordNew(store, filledImage(32, 24, false));
        const QString id = recordNew(store, filledImage(48, 32, false), arguments.value(2));
        store.saveScene(id, sceneWithShapes(2));
        store.queue().sync([] {});
        if (mode == "clean")
            store.queue().sync([&] { store.close(); });
        say("ready " + id);
        if (mode == "crash")
            waitToBeKilled();
    } else if (mode == "burst") {
        const QString id = recordNew(store, filledImage(64, 64, false));
        store.queue().sync([] {});
        say("ready " + id);
        for (int count = 1;; ++count) {
            store.saveScene(id, sceneWithShapes(count % 200));
            if (count % 20 == 0) {
                store.queue().sync([] {});
                say(QString("saved %1").arg(count));
            }
        }
    } else if (mode == "full-disk") {
        QObject::connect(&store, &RecentsStore::recordNotKept, [](const QString &id) { say("told " + id); });
        const QString small = recordNew(store, filledImage(16, 16, false));
        const QString large = recordNew(store, filledImage(400, 400, true));
        // Scenes that do not fit: the user is told once, however many fail.
        const QString tooLarge = sceneWithShapes(4000);
        for (int save = 0; save < 3; ++save)
            store.saveScene(small, tooLarge);
        store.queue().sync([] {});
        dispatcher.runMainTasks();
        // Space is freed, a scene is written, and then the disk fills again: that is news again.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t full = limit.rlim_cur;
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        store.saveScene(small, sceneWithShapes(1));
        store.queue().sync([] {});
        limit.rlim_cur = full;
        setrlimit(RLIMIT_FSIZE, &limit);
        store.saveScene(small, tooLarge);
        store.queue().sync([] {});
        dispatcher.runMainTasks();
        for (const QString &line : log.lines())
            say("log " + line);
        say("small " + small);
        say("large " + large);
        store.queue().sync([&] { store.close(); });
        say("ready");
    } else {
        std::fprintf(stderr, "usage: recents_helper crash|clean <source file> | burst | full-disk <bytes>\n");
        return 2;
    }
    setDiagnosticLog(nullptr);
    return 0;
}
