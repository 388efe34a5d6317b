// The frozen screen is drawn one device pixel per pixel, so the colour answered is exactly the one under the
// pointer's hot spot; the loupe magnifies the pixels around it and frames the one a click would take.
//
// The pointer is grabbed at the window system only, never for the whole application: a click the user gave one
// of our windows just before the eyedropper opened may still be held by the window manager (click-to-focus
// grabs replay it once the window manager has focused the window) and reach that window only after this one
// shows. It belongs to that window; taken here it would pick the colour under it and close the eyedropper at
// once. The keyboard is grabbed for the application too, because key events follow the application's focus
// window, which stays the one that asked.
#include "ScreenColorSampler.h"

#include "platform/ScreenGrabber.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Pixels on each side of the centre pixel in the loupe, and the size each one is drawn at.
constexpr int loupeRadius = 5;
constexpr int loupeCell = 12;
// A pointer grab the window system refuses (another client's grab is still active) is tried again this often,
// for at most this long; without it the full-screen window still takes the clicks that land on it.
constexpr int grabRetryMs = 10;
constexpr int grabRetryLimitMs = 1000;

class SamplerWindow : public QWidget {
public:
    SamplerWindow(QImage frozen, QScreen *screen, std::function<void(std::optional<QColor>)> done)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::X11BypassWindowManagerHint)
        , frozen(std::move(frozen))
        , done(std::move(done))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setCursor(Qt::CrossCursor);
        setWindowTitle(QStringLiteral("Eyedropper"));
        setScreen(screen);
        setGeometry(screen->geometry());
        this->frozen.setDevicePixelRatio(screen->devicePixelRatio());
    }

    ~SamplerWindow() override { finish(std::nullopt); }

    void begin()
    {
        // The keyboard grab brings Escape here; the focus stays with the window that asked, so its keys go on
        // working once this closes.
        show();
        raise();
        grabKeyboard();
        grabWaited.start();
        grabPointer();
        pointer = mapFromGlobal(QCursor::pos());
    }

    // The colour of the frozen pixel under a point of the window.
    std::optional<QColor> colourAt(QPointF point) const
    {
        const QPoint pixel = (point * frozen.devicePixelRatio()).toPoint();
        if (!frozen.rect().contains(pixel))
            return std::nullopt;
        return frozen.pixelColor(pixel);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), frozen);
        drawLoupe(painter);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        pointer = event->position();
        update();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        finish(event->button() == Qt::LeftButton ? colourAt(event->position()) : std::nullopt);
        close();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            finish(std::nullopt);
            close();
        }
    }

private:
    void drawLoupe(QPainter &painter)
    {
        const double ratio = frozen.devicePixelRatio();
        const QPoint centre = (pointer * ratio).toPoint();
        const int side = (2 * loupeRadius + 1) * loupeCell;
        QRectF loupe(pointer + QPointF(24, 24), QSizeF(side, side));
        if (loupe.right() > width())
            loupe.moveRight(pointer.x() - 24);
        if (loupe.bottom() > height())
            loupe.moveBottom(pointer.y() - 24);
        const QRect source(centre - QPoint(loupeRadius, loupeRadius), QSize(2 * loupeRadius + 1, 2 * loupeRadius + 1));
        QImage cells = frozen.copy(source);
        cells.setDevicePixelRatio(1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(loupe, cells);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(loupe);
        const QRectF middle(loupe.topLeft() + QPointF(loupeRadius * loupeCell, loupeRadius * loupeCell),
                            QSizeF(loupeCell, loupeCell));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(middle);
    }

    void finish(std::optional<QColor> colour)
    {
        if (!done)
            return;
        releaseKeyboard();
        releasePointer();
        auto answer = std::move(done);
        done = nullptr;
        answer(colour);
    }

    void grabPointer()
    {
        QWindow *handle = windowHandle();
        pointerGrabbed = handle && handle->setMouseGrabEnabled(true);
        if (pointerGrabbed || grabWaited.elapsed() >= grabRetryLimitMs) {
            grabRetry.stop();
            return;
        }
        if (!grabRetry.isActive()) {
            grabRetry.setInterval(grabRetryMs);
            QObject::connect(&grabRetry, &QTimer::timeout, this, [this] { grabPointer(); }, Qt::UniqueConnection);
            grabRetry.start();
        }
    }

    void releasePointer()
    {
        grabRetry.stop();
        if (QWindow *handle = windowHandle(); handle && pointerGrabbed)
            handle->setMouseGrabEnabled(false);
        pointerGrabbed = false;
    }

    QImage frozen;
    std::function<void(std::optional<QColor>)> done;
    QPointF pointer;
    QTimer grabRetry;
    QElapsedTimer grabWaited;
    bool pointerGrabbed = false;
};

}

ScreenColorSampler::ScreenColorSampler(vantle::platform::ScreenGrabber &grabber)
    : grabber(grabber)
{
}

ScreenColorSampler::~ScreenColorSampler()
{
    delete open.data();
}

void ScreenColorSampler::sample(std::function<void(std::optional<QColor>)> done)
{
    delete open.data();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        done(std::nullopt);
        return;
    }
    const double ratio = screen->devicePixelRatio();
    const QRect area = screen->geometry();
    const QRect nativeArea(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
                           QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    auto grabbed = grabber.grab(nativeArea);
    auto *grab = std::get_if<vantle::platform::ScreenGrab>(&grabbed);
    if (!grab || grab->image.isNull()) {
        done(std::nullopt);
        return;
    }
    auto *window = new SamplerWindow(std::move(grab->image), screen, std::move(done));
    open = window;
    window->begin();
}

QWidget *ScreenColorSampler::window() const
{
    return open;
}
