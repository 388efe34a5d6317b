// The shared fixture of the recent-capture tests.
#include "RecentsFixture.h"

#include "Diagnostics.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QJsonDocument>

namespace recents_test {

QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x % 256, y % 256, (x * 7 + y * 3) % 256, 255));
    }
    return image;
}

CapturedImage patternCapture(int width, int height)
{
    return CapturedImage(patternImage(width, height), 2.0);
}

QString openRecordIn(const QString &recentsFolder)
{
    const QJsonObject lock = QJsonDocument::fromJson(readFile(recentsFolder + "/running.lock")).object();
    return lock.value("open_record_id").toString();
}

QJsonObject metaOf(const QString &recordFolder)
{
    return QJsonDocument::fromJson(readFile(recordFolder + "/meta.json")).object();
}

void RecentsFixture::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(dataHome.isValid());
    environment = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dataHome.path());
    setDiagnosticLog(&log);
    store = std::make_unique<RecentsStore>(clock, dispatcher);
}

void RecentsFixture::TearDown()
{
    store.reset();
    dispatcher.runMainTasks();
    setDiagnosticLog(nullptr);
    environment.reset();
}

void RecentsFixture::reopenStore(bool cleanExit)
{
    if (cleanExit)
        store->queue().sync([this] { store->close(); });
    store.reset();
    dispatcher.runMainTasks();
    store = std::make_unique<RecentsStore>(clock, dispatcher);
}

void RecentsFixture::drain()
{
    store->queue().sync([] {});
}

void RecentsFixture::drainSteps(int steps)
{
    for (int step = 0; step < steps; ++step)
        drain();
}

QString RecentsFixture::recentsFolder() const
{
    return dataHome.path() + "/" + vantle::platform::bundleIdentifier + "/recents";
}

QString RecentsFixture::recordFolder(const QString &id) const
{
    return recentsFolder() + "/" + id;
}

QString RecentsFixture::recordFile(const QString &id, const QString &name) const
{
    return recordFolder(id) + "/" + name;
}

QString RecentsFixture::recordPattern(int width, int height)
{
    const CapturedImage capture = patternCapture(width, height);
    const QString id = capture.id.toString(QUuid::WithoutBraces).toUpper();
    store->recordCapture(capture, id);
    drain();
    return id;
}

QStringList RecentsFixture::listedIDs()
{
    QStringList ids;
    for (const RecentCapture &capture : store->recentCaptures(100))
        ids.append(capture.id);
    return ids;
}

QStringList RecentsFixture::logLines(const QString &prefix) const
{
    QStringList matching;
    for (const QString &line : log.lines()) {
        if (line.startsWith(prefix))
            matching.append(line);
    }
    return matching;
}

}
