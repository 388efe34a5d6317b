#include "SampleImage.h"

#include "BPShadow.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <array>
#include <cmath>

namespace {

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor rgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

QFont monospacedFont(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(size);
    font.setWeight(QFont::Normal);
    return font;
}

// Texts are placed by their top-left corner, as the page's layout is given.
void drawText(QPainter &painter, const QString &text, QPointF topLeft, const QFont &font, QColor colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(font).ascent()), text);
}

void fillRect(QPainter &painter, const QRectF &rect, QColor colour)
{
    painter.fillRect(rect, colour);
}

void drawGlow(QPainter &painter, const QRectF &area, QPointF centre, double radius, double alpha)
{
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, rgb(1, 1, 1, alpha));
    glow.setColorAt(1, rgb(1, 1, 1, 0));
    painter.fillRect(area, glow);
}

// The shadow's blur and offset are in device pixels whatever the drawing scale.
void drawWindowShadow(QPainter &painter, const QRectF &body, double radius)
{
    const double scale = painter.deviceTransform().m11();
    constexpr double blur = 46;
    constexpr double offset = 18;
    const QImage shadow =
        BPShadow::render(body.size() * scale, radius * scale, blur, QColor(0, 0, 0, int(std::lround(0.35 * 255))));
    painter.save();
    painter.resetTransform();
    // The shape sits at (margin, margin) in the shadow image; the offset points towards the top edge.
    const double margin = std::ceil(blur);
    painter.drawImage(body.topLeft() * scale - QPointF(margin, margin + offset), shadow);
    painter.restore();
}

}

std::optional<CapturedImage> makeSampleImage(double width, double height)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return makeSampleImageAtScale(width, height, screen ? screen->devicePixelRatio() : 2.0);
}

std::optional<CapturedImage> makeSampleImageAtScale(double width, double height, double scale)
{
    const int pixelWidth = int(width * scale);
    const int pixelHeight = int(height * scale);
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return std::nullopt;
    QImage bitmap(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        drawSampleScene(painter, QRectF(0, 0, width, height));
    }
    CapturedImage image(std::move(bitmap), scale);
    image.isSample = true;
    return image;
}

void drawSampleScene(QPainter &painter, const QRectF &rect)
{
    const double W = rect.width();
    const double H = rect.height();
    // A gradient at -35 degrees: along the direction (cos, -sin) through the middle.
    const double angle = -35.0 * M_PI / 180.0;
    const QPointF middle = rect.center();
    const double reach = (std::abs(std::cos(angle)) * W + std::abs(std::sin(angle)) * H) / 2;
    const QPointF along(std::cos(angle) * reach, -std::sin(angle) * reach);
    QLinearGradient backdrop(middle - along, middle + along);
    backdrop.setColorAt(0, rgb(0.16, 0.20, 0.38));
    backdrop.setColorAt(1, rgb(0.11, 0.36, 0.40));
    painter.fillRect(rect, backdrop);

    drawGlow(painter, rect, QPointF(210, 140), 320, 0.16);
    drawGlow(painter, rect, QPointF(1010, 660), 380, 0.12);

    const QRectF window(84, 74, W - 168, H - 148);
    drawSampleWindow(painter, window);
    const QRectF content = window.adjusted(0, 44, 0, 44);
    drawSamplePage(painter, QRectF(content.left() + 40, content.top() + 30, window.width() - 80,
                                   content.bottom() - content.top() - 60));
}

void drawSampleWindow(QPainter &painter, const QRectF &window)
{
    constexpr double radius = 14;
    drawWindowShadow(painter, window, radius);
    QPainterPath body;
    body.addRoundedRect(window, radius, radius);
    painter.fillPath(body, Qt::white);

    painter.save();
    painter.setClipPath(body);
    fillRect(painter, QRectF(window.left(), window.top(), window.width(), 44), rgb(0.96, 0.96, 0.97));
    fillRect(painter, QRectF(window.left(), window.top() + 43, window.width(), 1), rgb(0.89, 0.89, 0.91));
    const std::array<QColor, 3> buttons{rgb(1.0, 0.37, 0.34), rgb(1.0, 0.74, 0.18), rgb(0.16, 0.78, 0.25)};
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        painter.setBrush(buttons[i]);
        painter.drawEllipse(QRectF(window.left() + 18 + 20 * double(i), window.top() + 16, 12, 12));
    }
    const QString title = QStringLiteral("Q3 review — draft.pdf");
    const QFont titleFont = systemFont(13, QFont::DemiBold);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    drawText(painter, title, QPointF(window.center().x() - titleWidth / 2, window.top() + 14), titleFont,
             grey(0.32));
    painter.restore();
}

void drawSamplePage(QPainter &painter, const QRectF &page)
{
    const double x = page.left();
    const double y = page.top();
    drawText(painter, QStringLiteral("Revenue by region"), {x, y}, systemFont(27, QFont::Bold), grey(0.11));
    drawText(painter, QStringLiteral("Third quarter · prepared for the board"), {x, y + 44},
             systemFont(14, QFont::Normal), grey(0.48));
    const QRectF chart(x, y + 84, 470, 190);
    drawSampleBarChart(painter, chart, 52, 11);
    drawText(painter, QStringLiteral("+18%"), {chart.right() + 60, chart.top() + 26}, systemFont(52, QFont::Bold),
             rgb(0.13, 0.55, 0.42));
    drawText(painter, QStringLiteral("quarter over quarter"), {chart.right() + 60, chart.top() + 92},
             systemFont(14, QFont::Medium), grey(0.45));
    fillRect(painter, QRectF(x, chart.bottom() + 46, page.width(), 1), grey(0.9));
    const QFont mono = monospacedFont(14);
    const QString gap = QStringLiteral("   ");
    drawText(painter, QStringLiteral("Invoicing account") + gap + QLatin1String(SampleData::accountNumber),
             {x, chart.bottom() + 72}, mono, grey(0.25));
    drawText(painter,
             QStringLiteral("Contact") + gap + QLatin1String(SampleData::emailAddress) + gap + QStringLiteral("·") +
                 gap + QLatin1String(SampleData::telephoneNumber),
             {x, chart.bottom() + 98}, mono, grey(0.25));
}

void drawSampleBarChart(QPainter &painter, const QRectF &chart, double barWidth, double labelSize)
{
    const double gap = (chart.width() - 5 * barWidth) / 4;
    const double plot = chart.height() - 15 - labelSize;
    const std::array<const char *, 5> labels{"Nordics", "DACH", "UK", "Benelux", "US"};
    const std::array<double, 5> fractions{0.42, 0.55, 0.48, 0.71, 0.96};
    const QFont labelFont = systemFont(labelSize, QFont::Medium);
    const QFontMetricsF metrics(labelFont);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double barHeight = fractions[i] * plot;
        const double left = chart.left() + double(i) * (gap + barWidth);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left, chart.top() + plot - barHeight, barWidth, barHeight), 5, 5);
        painter.fillPath(bar, i + 1 == labels.size() ? rgb(0.13, 0.55, 0.42) : rgb(0.83, 0.86, 0.88));
        const QString label = QString::fromLatin1(labels[i]);
        drawText(painter, label,
                 {left + (barWidth - metrics.horizontalAdvance(label)) / 2, chart.top() + plot + 8}, labelFont,
                 grey(0.55));
    }
}
