// Painting and sizing of the toast card.
#include "ToastCard.h"

#include "BPFont.h"
#include "BPRoundedShape.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

ToastCard::ToastCard(const QString &title, const QString &detail, const BlueprintPalette &palette,
                     std::function<void()> dismiss, bool translucent)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowDoesNotAcceptFocus)
    , titleText(title)
    , detailText(detail)
    , palette(palette)
    , dismiss(std::move(dismiss))
    , titleFont(BPFont::system(13, QFont::DemiBold))
    , detailFont(BPFont::system(12))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title);
    setAccessibleName(title + QLatin1Char(' ') + detail);
    resize(sizeHint());
    if (translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
}

QString ToastCard::title() const
{
    return titleText;
}

QString ToastCard::detail() const
{
    return detailText;
}

int ToastCard::titleHeight() const
{
    return QFontMetrics(titleFont).height();
}

QRect ToastCard::detailRect() const
{
    const QRect bounds = QFontMetrics(detailFont).boundingRect(QRect(0, 0, textWidth, 100000),
                                                               Qt::TextWordWrap, detailText);
    return {horizontalPadding, verticalPadding + titleHeight() + lineSpacing, textWidth, bounds.height()};
}

QSize ToastCard::sizeHint() const
{
    const QRect detail = detailRect();
    return {textWidth + 2 * horizontalPadding, detail.y() + detail.height() + verticalPadding};
}

void ToastCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BPRoundedShape::paint(painter, QRectF(rect()), cornerRadius, palette.bar.toQColor(), palette.line.toQColor());

    painter.setPen(palette.txt.toQColor());
    painter.setFont(titleFont);
    painter.drawText(QRect(horizontalPadding, verticalPadding, textWidth, titleHeight()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(titleFont).elidedText(titleText, Qt::ElideRight, textWidth));
    painter.setPen(palette.txt2.toQColor());
    painter.setFont(detailFont);
    painter.drawText(detailRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detailText);
}

void ToastCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && dismiss)
        dismiss();
    event->accept();
}
