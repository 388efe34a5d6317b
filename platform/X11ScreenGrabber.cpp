// The segment is a memfd passed to the server where MIT-SHM 1.2 takes descriptors, else a SysV segment of mode
// 0600 removed right after the server attached it, so no other user can read the screen through it. Without
// MIT-SHM (a remote display) the pixels come in the reply of a plain GetImage.
#include "platform/X11ScreenGrabber.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace vantle::platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int badMatch = 8;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool isWaylandSession()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

GrabFailure failure(const char *description)
{
    return GrabFailure{GrabFailure::Kind::Failed, QString::fromLatin1(description)};
}

// X pixels are BGRX with a zero pad byte: made opaque in place, a 32-bit word at a time.
void setOpaque(uchar *bits, qsizetype pixels)
{
    auto *words = reinterpret_cast<quint32 *>(bits);
    for (qsizetype index = 0; index < pixels; ++index)
        words[index] |= 0xff000000u;
}

}

struct X11ScreenGrabber::Connection {
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = 0;
    bool supportedFormat = false;
    bool sharedMemory = false;
    bool passesDescriptors = false;

    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
};

struct X11ScreenGrabber::Segment {
    std::shared_ptr<Connection> connection;
    xcb_shm_seg_t id = 0;
    uchar *data = nullptr;
    qsizetype size = 0;
    bool mapped = false; // mmap of a memfd, else shmat

    // A picture borrows the pixels from the grab until its last copy goes, on whatever thread that is.
    void lend()
    {
        const std::lock_guard lock(mutex);
        lent = true;
        releaseOnReturn = false;
    }
    void giveBack()
    {
        const std::lock_guard lock(mutex);
        lent = false;
        if (releaseOnReturn)
            releasePages();
        releaseOnReturn = false;
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        if (lent)
            releaseOnReturn = true;
        else
            releasePages();
    }

    qint64 residentBytes() const;
    // Maps the first bytes of a segment whose pages were given back since the last grab, in one call instead of
    // a fault a page; meant to run while the server fills the same pages from its side.
    void refill(qsizetype bytes)
    {
        {
            const std::lock_guard lock(mutex);
            if (!pagesReleased)
                return;
            pagesReleased = false;
        }
        madvise(data, static_cast<size_t>(bytes), populateWrite);
    }

    ~Segment()
    {
        if (id) {
            xcb_shm_detach(connection->xcb, id);
            xcb_flush(connection->xcb);
        }
        if (!data)
            return;
        if (mapped)
            munmap(data, static_cast<size_t>(size));
        else
            shmdt(data);
    }

private:
    // Both a memfd and a SysV segment live in shared memory: removing the range frees its pages for us and for
    // the server alike (either then reads zeros) and leaves the segment, its id and its size as they were.
    void releasePages()
    {
        if (data && madvise(data, static_cast<size_t>(size), MADV_REMOVE) == 0)
            pagesReleased = true;
    }

    // MADV_POPULATE_WRITE, from Linux 5.14; older kernels refuse it and the grab faults the pages in as before.
    static constexpr int populateWrite = 23;

    std::mutex mutex;
    bool lent = false;
    bool releaseOnReturn = false;
    bool pagesReleased = false;
};

qint64 X11ScreenGrabber::Segment::residentBytes() const
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t pages = (static_cast<size_t>(size) + size_t(page) - 1) / size_t(page);
    std::vector<unsigned char> resident(pages);
    if (mincore(data, static_cast<size_t>(size), resident.data()) != 0)
        return 0;
    qint64 count = 0;
    for (const unsigned char flags : resident)
        count += flags & 1;
    return count * page;
}

namespace {

using Connection = X11ScreenGrabber::Connection;
using Segment = X11ScreenGrabber::Segment;

// 32 bits a pixel, least significant byte first, red-green-blue in the usual masks: the layout the picture is.
bool supportsFormat(const xcb_setup_t *setup, const xcb_screen_t *screen)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool thirtyTwoBits = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            thirtyTwoBits = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    if (!thirtyTwoBits)
        return false;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t *visual = visuals.data;
            if (visual->visual_id == screen->root_visual)
                return visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000
                    && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
        }
    }
    return false;
}

std::shared_ptr<Connection> connect(const QByteArray &display)
{
    auto connection = std::make_shared<Connection>();
    connection->xcb = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(connection->xcb))
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(connection->xcb);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    connection->root = screen->root;
    connection->supportedFormat = supportsFormat(setup, screen);
    if (xcb_get_extension_data(connection->xcb, &xcb_shm_id)->present) {
        xcb_shm_query_version_reply_t *version =
            xcb_shm_query_version_reply(connection->xcb, xcb_shm_query_version(connection->xcb), nullptr);
        if (version) {
            connection->sharedMemory = true;
            connection->passesDescriptors =
                version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
        }
        free(version);
    }
    return connection;
}

bool attachMemfd(Segment &segment)
{
    const int descriptor = memfd_create("vantle-screen", MFD_CLOEXEC);
    if (descriptor < 0)
        return false;
    void *data = MAP_FAILED;
    if (ftruncate(descriptor, segment.size) == 0)
        data = mmap(nullptr, static_cast<size_t>(segment.size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                    descriptor, 0);
    if (data == MAP_FAILED) {
        close(descriptor);
        return false;
    }
    segment.data = static_cast<uchar *>(data);
    segment.mapped = true;
    xcb_connection_t *xcb = segment.connection->xcb;
    const xcb_shm_seg_t id = xcb_generate_id(xcb);
    // The library closes the descriptor once it is sent; the mapping stays.
    xcb_generic_error_t *error = xcb_request_check(xcb, xcb_shm_attach_fd_checked(xcb, id, descriptor, 0));
    if (error) {
        free(error);
        return false;
    }
    segment.id = id;
    return true;
}

bool attachSysV(Segment &segment)
{
    const int shmId = shmget(IPC_PRIVATE, static_cast<size_t>(segment.size), IPC_CREAT | 0600);
    if (shmId < 0)
        return false;
    void *data = shmat(shmId, nullptr, 0);
    if (data == reinterpret_cast<void *>(-1)) {
        shmctl(shmId, IPC_RMID, nullptr);
        return false;
    }
    segment.data = static_cast<uchar *>(data);
    xcb_connection_t *xcb = segment.connection->xcb;
    const xcb_shm_seg_t id = xcb_generate_id(xcb);
    xcb_generic_error_t *error = xcb_request_check(xcb, xcb_shm_attach_checked(xcb, id, static_cast<uint32_t>(shmId), 0));
    // Removed at once: it lives on while we and the server keep it attached, and nobody else can attach it.
    shmctl(shmId, IPC_RMID, nullptr);
    if (error) {
        free(error);
        return false;
    }
    segment.id = id;
    return true;
}

std::shared_ptr<Segment> makeSegment(const std::shared_ptr<Connection> &connection, qsizetype size)
{
    auto segment = std::make_shared<Segment>();
    segment->connection = connection;
    segment->size = size;
    if (connection->passesDescriptors && attachMemfd(*segment))
        return segment;
    segment = std::make_shared<Segment>();
    segment->connection = connection;
    segment->size = size;
    return attachSysV(*segment) ? segment : nullptr;
}

// The segment is given back before the holder lets go of it: a grab takes a segment only when it alone holds it,
// so none can write into pages that are being released.
void releaseSegment(void *holder)
{
    auto *segment = static_cast<std::shared_ptr<Segment> *>(holder);
    (*segment)->giveBack();
    delete segment;
}

std::optional<QSize> rootSize(const Connection &connection)
{
    xcb_get_geometry_reply_t *reply =
        xcb_get_geometry_reply(connection.xcb, xcb_get_geometry(connection.xcb, connection.root), nullptr);
    if (!reply)
        return std::nullopt;
    const QSize size(reply->width, reply->height);
    free(reply);
    return size;
}

GrabFailure serverRefused(const xcb_generic_error_t *error)
{
    if (error && error->error_code == badMatch)
        return failure("the monitor changed during the capture");
    return GrabFailure{GrabFailure::Kind::Failed,
                       QStringLiteral("the x server refused the image (error %1)").arg(error ? error->error_code : 0)};
}

}

X11ScreenGrabber::X11ScreenGrabber(const char *display)
    : displayName(display)
{
}

// Pictures still borrowing a segment keep it, and with it the connection, until they go.
X11ScreenGrabber::~X11ScreenGrabber() = default;

std::variant<ScreenGrab, GrabFailure> X11ScreenGrabber::grab(const QRect &nativeRect)
{
    const std::lock_guard lock(mutex);
    return grabLocked(nativeRect);
}

void X11ScreenGrabber::warmUp()
{
    const std::lock_guard lock(mutex);
    if (!connection)
        connection = connect(displayName);
    if (!connection)
        return;
    if (const auto size = rootSize(*connection))
        grabLocked(QRect(QPoint(0, 0), *size));
}

bool X11ScreenGrabber::usesSharedMemory() const
{
    const std::lock_guard lock(mutex);
    return connection && connection->sharedMemory;
}

int X11ScreenGrabber::segmentsMade() const
{
    const std::lock_guard lock(mutex);
    return madeSegments;
}

qint64 X11ScreenGrabber::segmentBytes() const
{
    const std::lock_guard lock(mutex);
    return segment ? segment->size : 0;
}

qint64 X11ScreenGrabber::residentSegmentBytes() const
{
    const std::lock_guard lock(mutex);
    return segment ? segment->residentBytes() : 0;
}

void X11ScreenGrabber::releasePixels()
{
    const std::lock_guard lock(mutex);
    if (segment)
        segment->release();
}

std::variant<ScreenGrab, GrabFailure> X11ScreenGrabber::grabLocked(const QRect &nativeRect)
{
    if (isWaylandSession())
        return failure("capturing needs an X11 session");
    if (!connection)
        connection = connect(displayName);
    if (!connection)
        return failure("the x server cannot be reached");
    if (!connection->supportedFormat)
        return failure("the screen's pixel format is not supported");
    if (xcb_connection_has_error(connection->xcb)) {
        // A lost connection is made again on the next grab.
        segment.reset();
        connection.reset();
        return failure("the connection to the x server broke");
    }
    const auto root = rootSize(*connection);
    if (!root)
        return failure("the x server did not answer");
    if (nativeRect.isEmpty() || !QRect(QPoint(0, 0), *root).contains(nativeRect))
        return failure("the monitor changed during the capture");
    if (connection->sharedMemory)
        return grabShared(nativeRect, *root);
    return grabCopied(nativeRect);
}

std::variant<ScreenGrab, GrabFailure> X11ScreenGrabber::grabShared(const QRect &nativeRect, QSize root)
{
    const qsizetype rootBytes = qsizetype(root.width()) * root.height() * 4;
    // A segment a picture still borrows, or one of another root size, is left to its holders.
    if (!segment || segment->size != rootBytes || segment.use_count() > 1) {
        segment = makeSegment(connection, rootBytes);
        if (!segment) {
            connection->sharedMemory = false;
            return grabCopied(nativeRect);
        }
        ++madeSegments;
    }
    xcb_connection_t *xcb = connection->xcb;
    const auto start = Clock::now();
    const xcb_shm_get_image_cookie_t cookie =
        xcb_shm_get_image(xcb, connection->root, static_cast<int16_t>(nativeRect.x()),
                          static_cast<int16_t>(nativeRect.y()), static_cast<uint16_t>(nativeRect.width()),
                          static_cast<uint16_t>(nativeRect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0);
    xcb_flush(xcb);
    const qsizetype pixels = qsizetype(nativeRect.width()) * nativeRect.height();
    segment->refill(pixels * 4);
    xcb_generic_error_t *error = nullptr;
    xcb_shm_get_image_reply_t *reply = xcb_shm_get_image_reply(xcb, cookie, &error);
    if (!reply) {
        const GrabFailure refused = serverRefused(error);
        free(error);
        return refused;
    }
    free(reply);
    ScreenGrab grab;
    grab.grabMilliseconds = millisecondsSince(start);
    const auto copyStart = Clock::now();
    setOpaque(segment->data, pixels);
    segment->lend();
    grab.image = QImage(segment->data, nativeRect.width(), nativeRect.height(), qsizetype(nativeRect.width()) * 4,
                        QImage::Format_ARGB32_Premultiplied, releaseSegment, new std::shared_ptr<Segment>(segment));
    grab.copyMilliseconds = millisecondsSince(copyStart);
    return grab;
}

std::variant<ScreenGrab, GrabFailure> X11ScreenGrabber::grabCopied(const QRect &nativeRect)
{
    xcb_connection_t *xcb = connection->xcb;
    const auto start = Clock::now();
    xcb_generic_error_t *error = nullptr;
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        xcb,
        xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root, static_cast<int16_t>(nativeRect.x()),
                      static_cast<int16_t>(nativeRect.y()), static_cast<uint16_t>(nativeRect.width()),
                      static_cast<uint16_t>(nativeRect.height()), ~0u),
        &error);
    if (!reply) {
        const GrabFailure refused = serverRefused(error);
        free(error);
        return refused;
    }
    ScreenGrab grab;
    grab.grabMilliseconds = millisecondsSince(start);
    const auto copyStart = Clock::now();
    const qsizetype rowBytes = qsizetype(nativeRect.width()) * 4;
    if (xcb_get_image_data_length(reply) < rowBytes * nativeRect.height()) {
        free(reply);
        return failure("the x server sent a short image");
    }
    QImage image(nativeRect.width(), nativeRect.height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        free(reply);
        return failure("there is not enough memory for the picture");
    }
    const uchar *source = xcb_get_image_data(reply);
    for (int row = 0; row < nativeRect.height(); ++row)
        memcpy(image.scanLine(row), source + row * rowBytes, static_cast<size_t>(rowBytes));
    free(reply);
    for (int row = 0; row < image.height(); ++row)
        setOpaque(image.scanLine(row), image.width());
    grab.image = std::move(image);
    grab.copyMilliseconds = millisecondsSince(copyStart);
    return grab;
}

}
