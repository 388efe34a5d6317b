// The frozen screen is drawn one device pixel per pixel, so the colour answered is exactly the one under the
// pointer's hot spot; the loupe magnifies the pixels around it and frames the one a click would take.
#include "ScreenColorSampler.h"

#include "platform/ScreenGrabber.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Pixels on each side of the centre pixel in the loupe, and the size each one is drawn at.
constexpr int loupeRadius = 5;
constexpr int loupeCell = 12;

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
        grabMouse();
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
        releaseMouse();
        auto answer = std::move(done);
        done = nullptr;
        answer(colour);
    }

    QImage frozen;
    std::function<void(std::optional<QColor>)> done;
    QPointF pointer;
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
