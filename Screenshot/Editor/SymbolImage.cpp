// Icons live in the Qt resource ":/icons/<name>.svg"; a renderer is kept per name once loaded. The tint
// replaces the drawing's colour through its coverage, so one file serves every palette.
#include "SymbolImage.h"

#include <QFile>
#include <QHash>
#include <QPixmap>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

// The icons are compiled into the static application library, whose resource initialiser nothing else names.
static void loadIconResource()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)loaded;
}

namespace {

QSvgRenderer *symbolRenderer(const QString &name)
{
    loadIconResource();
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
        std::shared_ptr<QSvgRenderer> loaded;
        if (!name.isEmpty() && QFile::exists(path)) {
            loaded = std::make_shared<QSvgRenderer>(path);
            if (!loaded->isValid())
                loaded.reset();
        }
        found = renderers.insert(name, loaded);
    }
    return found->get();
}

}

bool SymbolImage::exists(const QString &name)
{
    return symbolRenderer(name) != nullptr;
}

QImage SymbolImage::image(const QString &name, const QSize &pixels, const QColor &tint)
{
    QSvgRenderer *svg = symbolRenderer(name);
    if (!svg || pixels.isEmpty())
        return {};
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF drawn = svg->defaultSize().toSizeF().scaled(QSizeF(pixels), Qt::KeepAspectRatio);
    svg->render(&painter, QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2),
                                 drawn));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), tint);
    return picture;
}

void SymbolImage::paint(QPainter &painter, const QString &name, const QRectF &rect, const QColor &tint)
{
    if (!exists(name) || rect.isEmpty())
        return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio)));
    QImage picture = image(name, pixels, tint);
    picture.setDevicePixelRatio(ratio);
    painter.drawImage(rect.topLeft(), picture);
}

QIcon SymbolImage::icon(const QString &name, const QColor &tint)
{
    if (!exists(name))
        return {};
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 44, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image(name, QSize(side, side), tint)));
    return icon;
}

QIcon SymbolImage::themedIcon(const QString &themeName, const QString &name, const QColor &tint)
{
    return QIcon::fromTheme(themeName, icon(name, tint));
}
