// The crop bar's placement rule and its row: a 112-point size slot, the quiet Cancel with its Esc key cap and
// the primary Apply with its Return hint.
#include "CropApplyBar.h"

#include "BlueprintEnvironment.h"
#include "BPButton.h"
#include "BPKeycap.h"
#include "BPPrimaryButtonStyle.h"
#include "BPQuietButtonStyle.h"
#include "CropBarState.h"
#include "Readout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

// Floats a fixed-size bar over the canvas for as long as the crop state holds a rectangle. The
// state feeds the size text and the position through place, and clicks go back through its cancel
// and apply closures, which are looked up at click time and may be empty. The bar keeps only a
// reference, so the state must outlive it.
CropApplyBar::CropApplyBar(CropBarState &state, QWidget *parent)
    : QWidget(parent)
    , state(state)
    , readout(new Readout(QString(), QStringLiteral("px"), 11))
    , cancel(new BPButton(QStringLiteral("Cancel"), std::make_unique<BPQuietButtonStyle>()))
    , apply(new BPButton(QStringLiteral("Apply  ⏎"), std::make_unique<BPPrimaryButtonStyle>()))
{
    setFixedSize(barWidth, barHeight);
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 9, 0);
    row->setSpacing(8);
    auto *slot = new QWidget;
    // The fixed width keeps the buttons from shifting as the digits of the size change.
    slot->setFixedWidth(112);
    auto *slotRow = new QHBoxLayout(slot);
    slotRow->setContentsMargins(0, 0, 0, 0);
    slotRow->addWidget(readout);
    slotRow->addStretch();
    row->addWidget(slot);
    row->addWidget(cancel);
    row->addWidget(new BPKeycap(QStringLiteral("esc")));
    row->addWidget(apply);
    // Without focus of their own, the buttons leave the keyboard focus where it was when clicked.
    for (QWidget *button : {static_cast<QWidget *>(cancel), static_cast<QWidget *>(apply)})
        button->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (this->state.cancel)
            this->state.cancel();
    });
    connect(apply, &QAbstractButton::clicked, this, [this] {
        if (this->state.apply)
            this->state.apply();
    });
    connect(&state, &CropBarState::pixelsChanged, this, [this] { readout->setValue(sizeText(this->state.pixels())); });
    hide();
}

QPointF CropApplyBar::barOrigin(const QRectF &rect, const QSizeF &viewSize)
{
    const double width = viewSize.width();
    const double height = viewSize.height();
    double y = rect.bottom() + gap;
    // In a view 600 high, a rectangle from 100 to 560 gives 572, and 572 + 32 + 8 passes 600, so
    // the bar goes above at 56. With its top at 40, above would be -4, under the margin, so it
    // goes inside at 516.
    if (y + barHeight + margin > height) {
        y = rect.top() - gap - barHeight;
        if (y < margin)
            y = rect.bottom() - gap - barHeight;
    }
    const double x = rect.center().x() - barWidth / 2.0;
    // The inner max keeps the upper limit from falling below the margin: a view 300 wide would
    // give -18, and x becomes 8.
    return {std::min(std::max(width - barWidth - margin, double(margin)), std::max(double(margin), x)),
            std::min(std::max(height - barHeight - margin, double(margin)), std::max(double(margin), y))};
}

QString CropApplyBar::sizeText(const QSizeF &pixels)
{
    return QString::number(qint64(pixels.width())) + QStringLiteral(" × ") + QString::number(qint64(pixels.height()));
}

void CropApplyBar::place(const QSizeF &viewSize)
{
    const auto rect = state.rect();
    if (!rect) {
        hide();
        return;
    }
    readout->setValue(sizeText(state.pixels()));
    // The position is relative to the view's own corner; EditorView then adds the canvas offset,
    // which cannot pile up because each call here sets the position afresh.
    move(barOrigin(*rect, viewSize).toPoint());
    show();
    raise();
}

void CropApplyBar::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bp.bar.withOpacity(0.94));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    painter.setPen(QPen(bp.line.toQColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-wide pen is centred on its path, so the half-pixel inset keeps the whole stroke inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}
