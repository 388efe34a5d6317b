// vantle-gallery OUT.png: renders every design-kit component in the dark and the light palette, toast cards, the
// canvas backdrop and the editor toolbar with its popovers into one picture, under Qt's offscreen platform, so a review can see the kit at a glance.
// vantle-gallery --guide OUT.png: every state of the first-run guide's cards instead.
#include "BlueprintPalette.h"
#include "CaptureNotices.h"
#include "EditorSection.h"
#include "GalleryColumn.h"
#include "GuideSheet.h"
#include "HotKeySlot.h"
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
#include <utility>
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
    // The program's own words, with its default area shortcut.
    ToastCard card(CaptureNotices::runningTitle,
                   CaptureNotices::runningDetail(HotKeySlots::defaultBinding(HotKeySlot::Area).text()), bp, {}, true);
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

    // Each palette's half of the sheet lies on that palette's chrome, so sections of unequal size leave no
    // holes of another colour between them.
    const std::vector<std::pair<QImage, QImage>> rows = {
        {dark, light}, {darkBackdrop, lightBackdrop}, {darkToolbar, lightToolbar}, {darkEditor, lightEditor}};
    int leftWidth = 0;
    int rightWidth = 0;
    int height = 0;
    for (const auto &[left, right] : rows) {
        leftWidth = std::max(leftWidth, left.width());
        rightWidth = std::max(rightWidth, right.width());
        height += std::max(left.height(), right.height());
    }
    QImage gallery(leftWidth + rightWidth, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&gallery);
    painter.fillRect(0, 0, leftWidth, height, BlueprintPalette::dark().chrome.toQColor());
    painter.fillRect(leftWidth, 0, rightWidth, height, BlueprintPalette::light().chrome.toQColor());
    int top = 0;
    for (const auto &[left, right] : rows) {
        painter.drawImage(0, top, left);
        painter.drawImage(leftWidth, top, right);
        top += std::max(left.height(), right.height());
    }
    painter.end();

    if (!gallery.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vantle-gallery: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
