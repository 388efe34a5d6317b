#include "MenuBarLabel.h"

#include "AppResources.h"
#include "BlueprintPalette.h"
#include "CaptureService.h"
#include "CaptureTimer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <cmath>

namespace {

double screenRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Drawn in device pixels; the ratio is set on the finished image.
QImage emptyImage(QSize points, double ratio)
{
    QImage image((QSizeF(points) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The shape in the text colour over a one-pixel halo of the chrome colour.
void paintWithHalo(QImage &target, const QImage &mask, const BlueprintPalette &palette)
{
    auto tinted = [&mask](QColor colour) {
        QImage image = mask;
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        return image;
    };
    const QImage halo = tinted(palette.chrome.toQColor());
    const QImage body = tinted(palette.txt.toQColor());
    QPainter painter(&target);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx != 0 || dy != 0)
                painter.drawImage(QPoint(dx, dy), halo);
    painter.drawImage(QPoint(0, 0), body);
}

}

MenuBarLabel::MenuBarLabel(CaptureService &capture, CaptureTimer &timer, std::function<void()> showEditor,
                           QObject *parent)
    : QObject(parent)
    , capture(capture)
    , timer(timer)
    , showEditor(std::move(showEditor))
    , tray(new QSystemTrayIcon(this))
{
    if (capture.captured())
        lastCapture = capture.captured()->id;
    connect(&capture, &CaptureService::capturedChanged, this, &MenuBarLabel::captureChanged);
    connect(&timer, &CaptureTimer::remainingChanged, this, &MenuBarLabel::refreshIcon);
    refreshIcon();
}

MenuBarLabel::~MenuBarLabel() = default;

void MenuBarLabel::show(QMenu *menu)
{
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, menu, [this, menu](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::MiddleClick)
            return;
        const QRect icon = tray->geometry();
        menu->popup(icon.isValid() ? icon.bottomLeft() : QCursor::pos());
    });
    tray->setToolTip(QStringLiteral("Vantle Screenshot"));
    tray->show();
}

QImage MenuBarLabel::currentImage() const
{
    const BlueprintPalette &palette = BlueprintPalette::forDesktop();
    const QImage idle = idleIcon(trayIconPath(), screenRatio(), palette);
    if (const std::optional<int> seconds = timer.remaining())
        return countdownIcon(*seconds, (QSizeF(idle.size()) / idle.devicePixelRatio()).toSize(), screenRatio(),
                             palette);
    return idle;
}

void MenuBarLabel::refreshIcon()
{
    tray->setIcon(QIcon(QPixmap::fromImage(currentImage())));
}

void MenuBarLabel::captureChanged()
{
    const QUuid id = capture.captured() ? capture.captured()->id : QUuid();
    if (id == lastCapture)
        return;
    lastCapture = id;
    if (!id.isNull() && showEditor)
        showEditor();
}

QImage MenuBarLabel::idleIcon(const QString &path, double pixelRatio, const BlueprintPalette &palette)
{
    loadAppResources();
    QImageReader reader(path);
    const QImage source = reader.read();
    if (source.isNull()) {
        QImage empty = emptyImage(fallbackIconSize, pixelRatio);
        empty.setDevicePixelRatio(pixelRatio);
        return empty;
    }
    // The file is drawn for a ratio of 1 at the fallback size; a sharper copy sits beside it with "@2x".
    QImage mask = source;
    if (pixelRatio > 1.0) {
        QString sharper = path;
        sharper.insert(sharper.lastIndexOf('.'), QStringLiteral("@2x"));
        const QImage large = QImageReader(sharper).read();
        if (!large.isNull())
            mask = large;
    }
    const QSize points = source.size();
    QImage image = emptyImage(points, pixelRatio);
    mask = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied)
               .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    paintWithHalo(image, mask, palette);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

QImage MenuBarLabel::countdownIcon(int seconds, QSize points, double pixelRatio, const BlueprintPalette &palette)
{
    if (points.isEmpty())
        points = fallbackIconSize;
    QImage image = emptyImage(points, pixelRatio);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, int(std::lround(14 * pixelRatio))));
    font.setWeight(QFont::Medium);
    const QString text = QString::number(seconds);
    // Across by the advance, so digits of one count do not shift as they change; down by the ink.
    const QFontMetricsF metrics(font);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    const double x = (image.width() - metrics.horizontalAdvance(text)) / 2;
    const double y = (image.height() - ink.height()) / 2 - ink.top();
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path.translated(x, y), Qt::black);
    }
    paintWithHalo(image, mask, palette);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}
