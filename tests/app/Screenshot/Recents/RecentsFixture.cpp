// The shared fixture of the recent-capture tests.
#include "RecentsFixture.h"

#include "Diagnostics.h"
#include "platform/XdgPaths.h"

#include <QDir>
#include <QJsonDocument>

namespace recents_test {

// Supplies the pictures, the hand-made PNG and the store that the recent-capture tests run on.
// SetUp builds the store but does not open it: a test, or its class, calls open() when its folder
// is ready. Work runs on the store's queue, which drain() waits for, while tasks for the main
// thread run when the dispatcher is told to. Some helpers ask the store and others read the files
// directly, so a test can hold one against the other.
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

// Reads the marker without going through the store. Text that is not JSON, or an id that is not a
// string, gives an empty string.
QString openRecordIn(const QString &recentsFolder)
{
    const QJsonObject lock = QJsonDocument::fromJson(readFile(recentsFolder + "/running.lock")).object();
    return lock.value("open_record_id").toString();
}

QJsonObject metaOf(const QString &recordFolder)
{
    return QJsonDocument::fromJson(readFile(recordFolder + "/meta.json")).object();
}

// The checksums are right, so a decoder cannot turn the file down for a damaged chunk and has to
// deal with the declared size.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    // PNG numbers have the highest byte first: 20000 is 0x4E20 and becomes 00 00 4E 20.
    const auto bigEndian = [](QByteArray &out, quint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char(value >> shift));
    };
    const auto crc = [](const QByteArray &bytes) {
        quint32 value = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            // Without the cast, a signed char such as 0x89 would widen to 0xFFFFFF89 and spoil the
            // upper bits.
            value ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
        }
        return ~value;
    };
    // The length counts the data alone, the checksum covers type and data.
    const auto chunk = [&](QByteArray &out, const char *type, const QByteArray &data) {
        bigEndian(out, quint32(data.size()));
        const QByteArray typed = QByteArray(type) + data;
        out.append(typed);
        bigEndian(out, crc(typed));
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    bigEndian(header, width);
    bigEndian(header, height);
    // Bit depth 8 and colour type 6, RGBA. The length is given because a C string would end at the
    // first zero byte.
    header.append("\x08\x06\x00\x00\x00", 5);
    chunk(png, "IHDR", header);
    // A zlib stream of a few zero bytes: far from the picture's data.
    chunk(png, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    chunk(png, "IEND", {});
    return png;
}

// The environment and the log must be in place before the store is built, as it may use both from
// then on.
void RecentsFixture::SetUp()
{
    ensureApplication();
    ASSERT_TRUE(dataHome.isValid());
    environment = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dataHome.path());
    setDiagnosticLog(&log);
    store = std::make_unique<RecentsStore>(clock, dispatcher);
}

// The store goes while the log and the environment are still there; main-thread tasks it left
// behind run next.
void RecentsFixture::TearDown()
{
    store.reset();
    dispatcher.runMainTasks();
    setDiagnosticLog(nullptr);
    environment.reset();
}

// close() is queued behind earlier work and so comes last. The old store is gone before the new
// one is built, and the caller still has to open() that one.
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

// The record id is the capture's UUID in capitals without braces; tests that record by hand form
// it the same way.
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
    // 100 is well above the ten records the store keeps, so this limit cuts nothing off.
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
