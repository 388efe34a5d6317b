#include "ArrowHeadPicker.h"

#include "ArrowHeadPreviews.h"
#include "BlueprintPalette.h"
#include "SymbolImage.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr std::array<ArrowHeadStyle, 3> styles{ArrowHeadStyle::Sharp, ArrowHeadStyle::Stealth,
                                               ArrowHeadStyle::StealthSharp};
const QSize pictureSize(52, 28);

}

ArrowHeadPicker::ArrowHeadPicker(QWidget *parent)
    : QWidget(parent)
    , opener(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    opener->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The name, when it stands in for the picture, comes before the chevron.
    opener->setLayoutDirection(Qt::RightToLeft);
    opener->setArrowType(Qt::NoArrow);
    opener->setPopupMode(QToolButton::InstantPopup);
    layout->addWidget(opener);
    connect(opener, &QToolButton::clicked, this, &ArrowHeadPicker::showList);
    updateButton();
}

bool ArrowHeadPicker::isDark() const
{
    return BlueprintPalette::forAppearance(palette()).isDark;
}

void ArrowHeadPicker::showStyle(QAbstractButton *target, ArrowHeadStyle style) const
{
    if (const std::optional<QImage> picture = ArrowHeadPreviews::preview(style, isDark())) {
        target->setIcon(QIcon(QPixmap::fromImage(*picture)));
        target->setIconSize(pictureSize);
        target->setText(QString());
    } else {
        target->setIcon(QIcon());
        target->setText(ArrowHeadPreviews::title(style));
    }
}

void ArrowHeadPicker::updateButton()
{
    // The picture (or the name) with a chevron after it.
    const std::optional<QImage> picture = ArrowHeadPreviews::preview(chosen, isDark());
    const QSize chevron(8, 8);
    const QSize whole(picture ? pictureSize.width() + 4 + chevron.width() : chevron.width(), pictureSize.height());
    QImage composed(whole * 2, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    composed.setDevicePixelRatio(2);
    {
        QPainter painter(&composed);
        if (picture)
            painter.drawImage(QPointF(0, 0), *picture);
        SymbolImage::paint(painter, QStringLiteral("chevron.down"),
                           QRectF(whole.width() - chevron.width(), (whole.height() - chevron.height()) / 2.0,
                                  chevron.width(), chevron.height()),
                           BlueprintPalette::forAppearance(palette()).txt.toQColor());
    }
    opener->setIcon(QIcon(QPixmap::fromImage(composed)));
    opener->setIconSize(whole);
    opener->setText(picture ? QString() : ArrowHeadPreviews::title(chosen));
    opener->setToolTip(tr("Arrowhead: %1").arg(ArrowHeadPreviews::title(chosen)));
    opener->setAccessibleName(opener->toolTip());
    for (size_t index = 0; index < rows.size(); ++index)
        if (rows[index])
            rows[index]->setChecked(styles[index] == chosen);
}

void ArrowHeadPicker::setSelection(ArrowHeadStyle style)
{
    chosen = style;
    updateButton();
}

QAbstractButton *ArrowHeadPicker::listButton(ArrowHeadStyle style) const
{
    return rows[static_cast<size_t>(style)];
}

void ArrowHeadPicker::showList()
{
    if (!popup) {
        popup = new QFrame(this, Qt::Popup);
        popup->setFrameShape(QFrame::StyledPanel);
        auto *stack = new QVBoxLayout(popup);
        stack->setContentsMargins(8, 8, 8, 8);
        stack->setSpacing(4);
        for (size_t index = 0; index < styles.size(); ++index) {
            const ArrowHeadStyle style = styles[index];
            auto *row = new QToolButton(popup);
            row->setCheckable(true);
            row->setAutoRaise(true);
            row->setToolTip(ArrowHeadPreviews::title(style));
            row->setAccessibleName(ArrowHeadPreviews::title(style));
            showStyle(row, style);
            stack->addWidget(row, 0, Qt::AlignHCenter);
            connect(row, &QToolButton::clicked, this, [this, style] {
                setSelection(style);
                popup->close();
                emit picked(style);
            });
            rows[index] = row;
        }
    }
    updateButton();
    popup->adjustSize();
    popup->move(opener->mapToGlobal(QPoint(0, opener->height())));
    popup->show();
}

void ArrowHeadPicker::changeEvent(QEvent *event)
{
    // Light or dark: the arrows switch between white and black.
    if (event->type() == QEvent::PaletteChange) {
        updateButton();
        for (size_t index = 0; index < rows.size(); ++index)
            if (rows[index])
                showStyle(rows[index], styles[index]);
    }
    QWidget::changeEvent(event);
}
