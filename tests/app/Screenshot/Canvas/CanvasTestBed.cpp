// The canvas tests' shared surroundings.
#include "CanvasTestBed.h"

#include "TestApplication.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

// The block's position and size use integer division: a 600 x 400 capture gets a 200 x 133 block
// at (200, 133). It is blended over the fill, so a see-through centre stays see-through only where
// the fill is too.
CapturedImage patternCapture(int width, int height, double scale, QColor fill, QColor centre)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    painter.fillRect(QRect(width / 3, height / 3, width / 3, height / 3), centre);
    painter.end();
    return CapturedImage(image, scale);
}

QImage storedPixels(const QWidget &widget)
{
    QBackingStore *store = widget.window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The cast below is valid only for a store that paints into a QImage.
    if (!device || device->devType() != QInternal::Image)
        return {};
    // Widget geometry is in points and the store in device pixels: at ratio 2, a place of (0, 40)
    // is read from (0, 80).
    const double ratio = widget.devicePixelRatioF();
    const QPoint place = (QPointF(widget.mapTo(widget.window(), QPoint(0, 0))) * ratio).toPoint();
    const QSize size = (QSizeF(widget.size()) * ratio).toSize();
    return static_cast<const QImage *>(device)->copy(QRect(place, size)).convertToFormat(QImage::Format_RGB32);
}

// The layout appends, so this must be called before makeView() for the chrome to lie above the
// canvas.
QWidget *addChrome(QWidget &window, int height, QColor colour)
{
    auto *chrome = new QWidget(&window);
    chrome->setFixedHeight(height);
    // Without this the palette's window colour would not be painted.
    chrome->setAutoFillBackground(true);
    QPalette palette = chrome->palette();
    palette.setColor(QPalette::Window, colour);
    chrome->setPalette(palette);
    window.layout()->addWidget(chrome);
    return chrome;
}

CanvasTestBed::CanvasTestBed()
{
    // Qt needs the application object before any widget is created.
    ensureApplication();
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CanvasTestBed::~CanvasTestBed()
{
    // The canvas goes before the models and services it refers to.
    window.reset();
}

CanvasServices CanvasTestBed::services()
{
    return CanvasServices{clock, defaults, log, windowSystem, nullptr, nullptr, &clipboard, &keyState};
}

CanvasContainer::Models CanvasTestBed::models()
{
    return CanvasContainer::Models{state, tools, readout, cropBar, &recents};
}

CanvasView &CanvasTestBed::makeView(QSize windowSize)
{
    // The window owns the view, so the returned reference is valid until the window is destroyed.
    auto *view = new CanvasView(services(), window.get());
    window->layout()->addWidget(view);
    view->setModels(&state, &tools, &readout, &cropBar, &recents);
    window->resize(windowSize);
    return *view;
}

void CanvasTestBed::settle(CanvasView &view)
{
    // The number of passes is fixed; nothing detects idleness. The manual clock isn't advanced
    // here, so tests waiting on its timers must move it themselves.
    for (int pass = 0; pass < 40; ++pass) {
        QCoreApplication::processEvents();
        view.renderLoopTick();
    }
}
