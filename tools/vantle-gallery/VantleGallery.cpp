// vantle-gallery OUT.png: renders every design-kit component in the dark and the light palette, toast cards, the
// canvas backdrop and the editor toolbar with its popovers into one picture, under Qt's offscreen platform, so a review can see the kit at a glance.
// vantle-gallery --guide OUT.png: every state of the first-run guide's cards instead.
#include "BlueprintPalette.h"
#include "EditorSection.h"
#include "GalleryColumn.h"
#include "GuideSheet.h"
#include "ToastCard.h"
#include "ToolbarSection.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// A desktop appearance with the given window colour, as a theme would set it.
void setDesktopAppearance(bool dark)
{
    QPalette palette = QApplication::style()->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        palette.setColor(QPalette::WindowText, Qt::white);
    }
    QApplication::setPalette(palette);
}

QImage columnImage(bool dark, const QString &caption)
{
    setDesktopAppearance(dark);
    GalleryColumn column(caption);
    column.setFixedWidth(560);
    column.adjustSize();
    return column.grab().toImage();
}

template <typename Section>
QImage sectionImage(bool dark, const QString &caption)
{
    setDesktopAppearance(dark);
    Section section(caption);
    section.adjustSize();
    return section.grab().toImage();
}

QImage toolbarImage(bool dark, const QString &caption)
{
    return sectionImage<ToolbarSection>(dark, caption);
}

// The canvas backdrop: the gradient from pb1 to pb2 with minor and major grid lines, and a toast card on it.
QImage backdropImage(const BlueprintPalette &bp, int width)
{
    ToastCard card("Vantle Screenshot is running.",
                   "Press Ctrl+Shift+2 to capture an area, or open the menu from its icon in the system tray.", bp,
                   {}, true);
    const QImage cardImage = card.grab().toImage();
    const int height = cardImage.height() + 80;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, bp.pb1.toQColor());
    gradient.setColorAt(1, bp.pb2.toQColor());
    painter.fillRect(image.rect(), gradient);
    for (int x = 0; x < width; x += 16)
        painter.fillRect(x, 0, 1, height, (x % 80 == 0 ? bp.gridMajor : bp.gridMinor).toQColor());
    for (int y = 0; y < height; y += 16)
        painter.fillRect(0, y, width, 1, (y % 80 == 0 ? bp.gridMajor : bp.gridMinor).toQColor());
    painter.drawImage((width - cardImage.width()) / 2, 40, cardImage);
    return image;
}

}

int main(int argc, char **argv)
{
    const bool guide = argc == 3 && std::string_view(argv[1]) == "--guide";
    if (argc != 2 && !guide) {
        std::fprintf(stderr, "usage: vantle-gallery [--guide] OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    const char *output = argv[argc - 1];
    if (guide) {
        if (!GuideSheet::render(setDesktopAppearance).save(QString::fromLocal8Bit(output), "PNG")) {
            std::fprintf(stderr, "vantle-gallery: cannot write %s\n", output);
            return 1;
        }
        return 0;
    }

    const QImage dark = columnImage(true, "Dark palette");
    const QImage light = columnImage(false, "Light palette");
    const QImage darkBackdrop = backdropImage(BlueprintPalette::dark(), dark.width());
    const QImage lightBackdrop = backdropImage(BlueprintPalette::light(), light.width());

    const QImage darkToolbar = toolbarImage(true, "Editor toolbar, dark palette");
    const QImage lightToolbar = toolbarImage(false, "Editor toolbar, light palette");

    const QImage darkEditor = sectionImage<EditorSection>(true, "Editor window, dark palette");
    const QImage lightEditor = sectionImage<EditorSection>(false, "Editor window, light palette");

    const int toolbarTop = std::max(dark.height(), light.height()) + darkBackdrop.height();
    const int editorTop = toolbarTop + std::max(darkToolbar.height(), lightToolbar.height());
    QImage gallery(std::max({dark.width() + light.width(), darkToolbar.width() + lightToolbar.width(),
                             darkEditor.width() + lightEditor.width()}),
                   editorTop + std::max(darkEditor.height(), lightEditor.height()),
                   QImage::Format_ARGB32_Premultiplied);
    gallery.fill(Qt::black);
    QPainter painter(&gallery);
    painter.drawImage(0, 0, dark);
    painter.drawImage(dark.width(), 0, light);
    const int backdropTop = std::max(dark.height(), light.height());
    painter.drawImage(0, backdropTop, darkBackdrop);
    painter.drawImage(dark.width(), backdropTop, lightBackdrop);
    painter.drawImage(0, toolbarTop, darkToolbar);
    painter.drawImage(darkToolbar.width(), toolbarTop, lightToolbar);
    painter.drawImage(0, editorTop, darkEditor);
    painter.drawImage(darkEditor.width(), editorTop, lightEditor);
    painter.end();

    if (!gallery.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vantle-gallery: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
