// A grid of six columns, 8 pixels apart both ways, inset 10 pixels. Cells are 22 pixels square; the colour
// discs are 16 pixels across, drawn opaque whatever the colour's alpha.
#include "ColorPalette.h"

#include "BPKeyLabel.h"
#include "BPRoundedShape.h"
#include "BPRule.h"
#include "BlueprintEnvironment.h"
#include "KeyHint.h"
#include "SymbolImage.h"
#include "ToolState.h"
#include "ToolbarCell.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cellSide = 22;
constexpr double discSide = 16;

QRectF disc(const QRectF &cell)
{
    return {cell.center().x() - discSide / 2, cell.center().y() - discSide / 2, discSide, discSide};
}

class SwatchButton : public ToolbarCell {
public:
    SwatchButton(ToolColor color, bool chosen, QWidget *parent)
        : ToolbarCell(parent)
        , color(color)
        , chosen(chosen)
    {
        setFixedSize(cellSide, cellSide);
    }
    QSize sizeHint() const override { return {cellSide, cellSide}; }

protected:
    void paintCell(QPainter &painter) override
    {
        const BlueprintPalette &bp = blueprint();
        const QRectF circle = disc(QRectF(rect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(color.r, color.g, color.b));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(bp.txt.withOpacity(0.45), 1.5));
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
        if (chosen) {
            painter.setPen(QPen(bp.acc.toQColor(), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    ToolColor color;
    bool chosen;
};

class EmptySlot : public QWidget {
public:
    explicit EmptySlot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(cellSide, cellSide);
        setToolTip(QStringLiteral("Recent custom colors appear here"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen dashed(BlueprintEnvironment::palette(this).line.toQColor(), 1);
        dashed.setDashPattern({2, 2});
        painter.setPen(dashed);
        painter.drawEllipse(disc(QRectF(rect())).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

class PaletteToolButton : public ToolbarCell {
public:
    PaletteToolButton(const QString &symbol, QWidget *parent)
        : ToolbarCell(parent)
        , symbol(symbol)
    {
        setFixedSize(cellSide, cellSide);
    }
    QSize sizeHint() const override { return {cellSide, cellSide}; }

protected:
    void paintCell(QPainter &painter) override
    {
        const BlueprintPalette &bp = blueprint();
        BPRoundedShape::paint(painter, QRectF(rect()), 4, bp.txt2.withOpacity(bp.choose(0.16, 0.13)),
                              bp.line.toQColor());
        SymbolImage::paint(painter, symbol, QRectF(5, 5, 12, 12), bp.txt2.toQColor());
    }

private:
    QString symbol;
};

}

ColorPalette::ColorPalette(ToolColor current, const QList<ToolColor> &recentColors, bool editing, Actions actions,
                           QWidget *parent)
    : QWidget(parent)
    , eyedropperHint(KeyHint::of(QStringLiteral("I"), editing))
    , panelHint(KeyHint::of(QStringLiteral("I"), editing, true))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const auto swatchFor = [&](ToolColor color) {
        auto *button = new SwatchButton(color, color.sameRgb(current), this);
        connect(button, &QAbstractButton::clicked, this, [pick = actions.pick, color] {
            if (pick)
                pick(color);
        });
        return button;
    };
    for (size_t index = 0; index < ToolState::swatches.size(); ++index) {
        QAbstractButton *button = swatchFor(ToolState::swatches[index]);
        swatches.push_back(button);
        grid->addWidget(button, int(index / 6), int(index % 6), Qt::AlignCenter);
    }
    grid->addWidget(new BPRule(false, std::nullopt, this), 2, 0, 1, 6);

    eyedropper = new PaletteToolButton(QStringLiteral("eyedropper"), this);
    eyedropper->setToolTip(QStringLiteral("Pick a color from the screen (") + eyedropperHint + QStringLiteral(")"));
    connect(eyedropper, &QAbstractButton::clicked, this, [act = actions.eyedropper] {
        if (act)
            act();
    });
    panel = new PaletteToolButton(QStringLiteral("paintpalette"), this);
    panel->setToolTip(QStringLiteral("Choose a custom color (") + panelHint + QStringLiteral(")"));
    connect(panel, &QAbstractButton::clicked, this, [act = actions.panel] {
        if (act)
            act();
    });
    grid->addWidget(toolColumn(eyedropper, eyedropperHint), 3, 0, Qt::AlignHCenter | Qt::AlignTop);
    grid->addWidget(toolColumn(panel, panelHint), 3, 1, Qt::AlignHCenter | Qt::AlignTop);
    for (int slot = 0; slot < recentSlots; ++slot) {
        QWidget *cell = nullptr;
        if (slot < recentColors.size()) {
            QAbstractButton *button = swatchFor(recentColors[slot]);
            recents.push_back(button);
            cell = button;
        } else {
            cell = new EmptySlot(this);
            empty.push_back(cell);
        }
        grid->addWidget(cell, 3, 2 + slot, Qt::AlignHCenter | Qt::AlignTop);
    }
}

QWidget *ColorPalette::toolColumn(QAbstractButton *button, const QString &key)
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    button->setParent(column);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(new BPKeyLabel(key, std::nullopt, column), 0, Qt::AlignHCenter);
    return column;
}
