// The rail's controls and readouts, rebuilt from the canvas readout whenever it announces a change.
#include "StatusRail.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "BPRule.h"
#include "CanvasReadout.h"
#include "PaletteLabel.h"
#include "Popover.h"
#include "Readout.h"
#include "SymbolImage.h"
#include "ToolState.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// In the kit's sizes, as the size readout beside it: a Qt point size here drew the rail a third larger, and a
// four-digit pointer position overran its column.
QFont monospaced(double size, QFont::Weight weight = QFont::Normal)
{
    return BPFont::system(size, weight, true);
}

// The rail's words in the kit's colours, not the desktop's roles: a desktop's placeholder colour can be as dark
// as the dark palette's bar.
QLabel *railLabel(const QString &text, double size, QFont::Weight weight, PaletteLabel::Colour colour)
{
    return new PaletteLabel(text, monospaced(size, weight), std::move(colour), false);
}

QColor railSecondaryInk(const BlueprintPalette &bp)
{
    return bp.txt2.toQColor();
}

QLabel *railSeparator()
{
    return railLabel(QStringLiteral("·"), 10, QFont::Normal,
                     [](const BlueprintPalette &bp) { return bp.txt2.withOpacity(0.6); });
}

// One row of the exact-size menu: the label, its key hint and a tick. The rail moves the tick while the menu
// is open, so a zoom changed meanwhile shows at once.
class StopRow : public QAbstractButton {
public:
    // Left inset, label column and the gap after it: where the key hint starts.
    static constexpr int hintStart = 10 + 40 + 10;
    // The gap before the tick, the tick and the right inset.
    static constexpr int tickRoom = 10 + 9 + 10;

    // The rows share one width: 118 points, or more where a key hint in words ("Shift+1") needs it.
    static int sharedWidth(const QStringList &hints)
    {
        // Must stay the font paintEvent draws the hint with, or the measured width no longer fits
        // the text.
        const QFontMetricsF metrics(monospaced(10));
        int widest = 0;
        for (const QString &hint : hints)
            widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(hint))));
        // The fixed parts take 60 + 29 = 89 points, so hints up to 29 points wide fit the usual
        // 118; a hint of 40 widens every row to 129.
        return std::max(118, hintStart + widest + tickRoom);
    }

    // A row without a stop is the Fit row, named "fit"; the others are named after their percent,
    // such as "stop100".
    StopRow(QString label, QString hint, std::optional<int> stop, int width)
        : hint(std::move(hint))
        , stop(stop)
    {
        setText(std::move(label));
        setObjectName(stop ? QStringLiteral("stop%1").arg(*stop) : QStringLiteral("fit"));
        setFixedSize(width, 24);
    }

    // The zoom percent the row applies; none for Fit.
    std::optional<int> zoomStop() const { return stop; }
    void setTicked(bool on)
    {
        // tickStops calls this for each row on every readout change, pointer moves included, so an
        // unchanged tick must not cause a repaint.
        if (on == ticked)
            return;
        ticked = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
        QPainter painter(this);
        painter.setFont(monospaced(12));
        painter.setPen(bp.txt.toQColor());
        painter.drawText(QRectF(10, 0, 40, height()), Qt::AlignRight | Qt::AlignVCenter, text());
        painter.setFont(monospaced(10));
        painter.setPen(bp.txt2.toQColor());
        // The hint's box ends where tickRoom begins, so hint and tick can't overlap. In a row 118
        // wide it runs from 60 to 89, and the tick from 99 to 108.
        painter.drawText(QRectF(hintStart, 0, width() - hintStart - tickRoom, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         hint);
        if (ticked)
            SymbolImage::paint(painter, QStringLiteral("checkmark"), QRectF(width() - 19, 7.5, 9, 9), bp.acc.toQColor());
    }

private:
    QString hint;
    std::optional<int> stop;
    bool ticked = false;
};

// Fit is ticked while the image is fitted; a stop only while it is not and the zoom is that stop.
bool isTicked(const CanvasReadout &readout, std::optional<int> stop)
{
    return stop ? !readout.isFit() && readout.zoomPercent() == *stop : readout.isFit();
}

}

// The button's text holds either a symbol's name or the words to draw; isSymbol decides which way
// paintEvent reads it.
RailButton::RailButton(const QString &symbolOrText, bool isSymbol, bool outlined, QSize size, QWidget *parent)
    : QAbstractButton(parent)
    , isSymbol(isSymbol)
    , outlined(outlined)
    , fixedSize(size)
{
    setText(symbolOrText);
    setFixedSize(size);
    // Makes Qt repaint the button when the pointer enters or leaves; paintEvent reads the hover
    // state but nothing else here asks for that repaint.
    setAttribute(Qt::WA_Hover);
}

void RailButton::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    // A disabled button shows no hover, only the fainter drawing at 0.3 opacity.
    const bool hovering = underMouse() && isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.3);
    // Half a pixel in on each side, so the 1-pixel outline falls wholly inside the widget instead
    // of being cut at its edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(outlined ? QPen(bp.line.toQColor(), 1) : Qt::NoPen);
    painter.setBrush(hovering ? bp.acc.withOpacity(bp.isDark ? 0.12 : 0.1) : QColor(Qt::transparent));
    painter.drawRoundedRect(frame, 3, 3);
    const QColor ink = (hovering || !isSymbol) ? bp.txt.toQColor() : bp.txt2.toQColor();
    if (isSymbol) {
        SymbolImage::paint(painter, text(), QRectF(rect()).adjusted(4, 5, -4, -5), ink);
        return;
    }
    painter.setFont(monospaced(11, QFont::Medium));
    // For text, ink is the primary colour whether hovered or not, so outlined Fit is drawn in it
    // and the percent, which has no outline, in the accent colour.
    painter.setPen(outlined ? ink : bp.acc.toQColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

const QString &StatusRail::pointerHelp()
{
    static const QString text = QStringLiteral(
        "Pointer position in captured-image pixels, from the captured image's top-left corner. Dashes mean the "
        "pointer is off the canvas.");
    return text;
}

// The controls are made without a parent; adding them to the layouts below hands them to the rail.
// The rail keeps no zoom state of its own: clicks go out through the tools' hooks, and what it
// shows comes back from the readout by way of refresh.
StatusRail::StatusRail(CanvasReadout &readout, ToolState &tools, std::function<void()> onAlreadyFit, QWidget *parent)
    : QWidget(parent)
    , readout(readout)
    , tools(tools)
    , onAlreadyFit(std::move(onAlreadyFit))
    , fitControl(new RailButton(QStringLiteral("Fit"), false, true, QSize(38, 18)))
    , minus(new RailButton(QStringLiteral("minus"), true, false, QSize(16, 18)))
    , percent(new RailButton(QString(), false, false, QSize(48, 18)))
    , plus(new RailButton(QStringLiteral("plus"), true, false, QSize(16, 18)))
    , size(new QWidget)
    , sizeReadout(new Readout(QString(), QStringLiteral("px"), 11))
    , scaleGroup(new QWidget)
    , scaleLabel(railLabel(QString(), 11, QFont::Normal, railSecondaryInk))
    , xValue(railLabel(QString(), 11, QFont::Normal, [this](const BlueprintPalette &bp) { return pointerInk(bp); }))
    , yValue(railLabel(QString(), 11, QFont::Normal, [this](const BlueprintPalette &bp) { return pointerInk(bp); }))
{
    setFixedHeight(height);
    fitControl->setToolTip(QStringLiteral("Fit the whole image in the window (Shift+1)"));
    minus->setToolTip(QStringLiteral("Zoom out"));
    plus->setToolTip(QStringLiteral("Zoom in"));
    percent->setToolTip(QStringLiteral("Zoom — pick an exact size"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BPRule);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    column->addLayout(row, 1);
    row->addWidget(fitControl);
    auto *zoom = new QHBoxLayout;
    zoom->setSpacing(2);
    zoom->setContentsMargins(0, 0, 0, 0);
    zoom->addWidget(minus);
    zoom->addWidget(percent);
    zoom->addWidget(plus);
    row->addLayout(zoom);

    auto *sizeRow = new QHBoxLayout(size);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(10);
    sizeRow->addWidget(railSeparator());
    sizeRow->addWidget(sizeReadout);
    auto *scaleRow = new QHBoxLayout(scaleGroup);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    scaleRow->setSpacing(10);
    scaleRow->addWidget(railSeparator());
    scaleRow->addWidget(scaleLabel);
    // The scale sits inside the size group, so hiding the size for an empty image hides the scale
    // too. Each group holds its own leading separator, so no stray dot is left behind.
    sizeRow->addWidget(scaleGroup);
    row->addWidget(size);
    // Takes up the spare width, which keeps the pointer position at the right end whatever the
    // readouts on the left need.
    row->addStretch();

    auto *pointer = new QWidget;
    pointer->setToolTip(pointerHelp());
    auto *pointerRow = new QHBoxLayout(pointer);
    pointerRow->setContentsMargins(0, 0, 0, 0);
    pointerRow->setSpacing(4);
    for (auto [axis, value] : {std::pair{"x", xValue}, std::pair{"y", yValue}}) {
        // The separator goes in just before the y pair, giving x, its value, the dot, y and its
        // value.
        if (value == yValue)
            pointerRow->addWidget(railSeparator());
        pointerRow->addWidget(railLabel(QString::fromLatin1(axis), 10, QFont::DemiBold, railSecondaryInk));
        // 34 points, or what five digits need in the font at hand (an image past 9999 pixels).
        value->setFixedWidth(std::max(34, int(std::ceil(QFontMetricsF(value->font()).horizontalAdvance(
                                               QStringLiteral("00000"))))));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pointerRow->addWidget(value);
    }
    row->addWidget(pointer);

    connect(fitControl, &QAbstractButton::clicked, this, &StatusRail::fit);
    connect(minus, &QAbstractButton::clicked, this, &StatusRail::zoomOut);
    connect(plus, &QAbstractButton::clicked, this, &StatusRail::zoomIn);
    connect(percent, &QAbstractButton::clicked, this, &StatusRail::toggleStops);
    // One slot serves all five signals, since refresh reads everything anew. The braced list
    // compiles only while the signals share one signature; a signal with other arguments needs its
    // own connect.
    for (auto signal : {&CanvasReadout::zoomPercentChanged, &CanvasReadout::isFitChanged,
                        &CanvasReadout::imageSizeChanged, &CanvasReadout::backingScaleChanged,
                        &CanvasReadout::cursorChanged})
        connect(&readout, signal, this, &StatusRail::refresh);
    // The signals tell only of later changes, so the first values have to be fetched here.
    refresh();
}

std::optional<int> StatusRail::zoomOutTarget(int percent)
{
    // Walking backwards finds the nearest lower stop only if zoomStops is in ascending order. The
    // comparison is strict, so a zoom of exactly 100 moves on to the stop below it, and one
    // between two stops goes to the lower.
    for (auto stop = zoomStops.rbegin(); stop != zoomStops.rend(); ++stop) {
        if (*stop < percent)
            return *stop;
    }
    return std::nullopt;
}

std::optional<int> StatusRail::zoomInTarget(int percent)
{
    // The mirror of zoomOutTarget: the first stop strictly above the percent, again relying on
    // ascending order. At or past the last stop there is no target, which refresh uses to disable
    // the plus button.
    for (int stop : zoomStops) {
        if (stop > percent)
            return stop;
    }
    return std::nullopt;
}

QString StatusRail::scaleText(double scale)
{
    // Written as a negation so that NaN also ends up here. The empty text is what makes refresh
    // hide the scale: 1 shows nothing, 1.5 gives "1.5×" and 2 gives "2×".
    if (!(scale > 1))
        return {};
    if (scale != std::round(scale))
        return QString::asprintf("%.1f×", scale);
    return QString::number(qint64(std::round(scale))) + QStringLiteral("×");
}

QString StatusRail::axisText(std::optional<int> value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

QString StatusRail::sizeText() const
{
    return sizeReadout->value();
}

QString StatusRail::scaleLabelText() const
{
    // isHidden tells whether the group itself was hidden, so the answer holds even before the
    // window is shown, when isVisible would still be false.
    return scaleGroup->isHidden() ? QString() : scaleLabel->text();
}

QString StatusRail::pointerText() const
{
    return xValue->text() + QStringLiteral(" · ") + yValue->text();
}

void StatusRail::fit()
{
    // A true result ends the click here. When the hook is unset or returns false, onAlreadyFit
    // gets its turn instead.
    if (tools.applyZoomToFit && tools.applyZoomToFit())
        return;
    if (onAlreadyFit)
        onAlreadyFit();
}

void StatusRail::zoomOut()
{
    // Steps from the zoom the readout reports now, not from the label's text. With no lower stop
    // or no hook set, the click does nothing.
    if (const auto target = zoomOutTarget(readout.zoomPercent()); target && tools.applyZoomPercent)
        tools.applyZoomPercent(*target);
}

void StatusRail::zoomIn()
{
    if (const auto target = zoomInTarget(readout.zoomPercent()); target && tools.applyZoomPercent)
        tools.applyZoomPercent(*target);
}

void StatusRail::refresh()
{
    // The buttons are enabled by the same target functions that zoomOut and zoomIn use, so a
    // button is live exactly when there is a stop to go to.
    const int zoom = readout.zoomPercent();
    minus->setEnabled(zoomOutTarget(zoom).has_value());
    plus->setEnabled(zoomInTarget(zoom).has_value());
    percent->setText(QString::number(zoom) + u'%');
    const QSizeF image = readout.imageSize();
    size->setVisible(image.width() > 0);
    // The conversion drops any fraction: a width of 1919.5 reads 1919.
    sizeReadout->setValue(QString::number(qint64(image.width())) + QStringLiteral(" × ")
                          + QString::number(qint64(image.height())));
    const QString scale = scaleText(readout.backingScale());
    // scaleLabelText depends on this flag, so the group must be hidden whenever the text is empty.
    scaleGroup->setVisible(!scale.isEmpty());
    scaleLabel->setText(scale);
    const auto cursor = readout.cursor();
    xValue->setText(axisText(cursor ? std::optional<int>(cursor->x()) : std::nullopt));
    yValue->setText(axisText(cursor ? std::optional<int>(cursor->y()) : std::nullopt));
    // Keeps the ticks right in a menu that is open while the zoom changes by other means, such as
    // a key.
    tickStops();
    update();
}

void StatusRail::tickStops()
{
    for (const QPointer<QAbstractButton> &button : stopRows) {
        // Rows deleted with their menu leave null pointers in the list, and the cast passes these
        // on as null, so they are skipped. It has to be dynamic_cast because StopRow has no
        // Q_OBJECT for qobject_cast to work with.
        if (auto *row = dynamic_cast<StopRow *>(button.data()))
            row->setTicked(isTicked(readout, row->zoomStop()));
    }
}

// Runs the action before closing the menu, and closes it even when the action is empty. The action
// is held by value, so it doesn't depend on the clicked row staying alive.
void StatusRail::pick(std::function<void()> action)
{
    if (action)
        action();
    if (menu)
        menu->close();
}

QWidget *StatusRail::makeStopsMenu()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    // Drops the previous menu's rows, so that tickStops deals only with those built below.
    stopRows.clear();
    const QString fitHint = QStringLiteral("Shift+1");
    const QString actualSizeHint = QStringLiteral("Shift+0");
    // Every hint in use must be in this list; one left out isn't measured and could be cut off.
    const int rowWidth = StopRow::sharedWidth({fitHint, actualSizeHint});
    auto *fitRow = new StopRow(QStringLiteral("Fit"), fitHint, std::nullopt, rowWidth);
    stopRows.append(fitRow);
    // Unlike the rail's Fit button, this ignores the hook's result and never calls onAlreadyFit.
    connect(fitRow, &QAbstractButton::clicked, this, [this] {
        pick([this] {
            if (tools.applyZoomToFit)
                tools.applyZoomToFit();
        });
    });
    column->addWidget(fitRow);
    column->addSpacing(3);
    column->addWidget(new BPRule);
    column->addSpacing(3);
    for (int stop : zoomStops) {
        auto *row = new StopRow(QString::number(stop) + u'%', stop == 100 ? actualSizeHint : QString(), stop, rowWidth);
        stopRows.append(row);
        connect(row, &QAbstractButton::clicked, this, [this, stop] {
            pick([this, stop] {
                if (tools.applyZoomPercent)
                    tools.applyZoomPercent(stop);
            });
        });
        column->addWidget(row);
    }
    // Sets the ticks before the menu is first shown; otherwise they would be missing until the
    // readout's next change.
    tickStops();
    return content;
}

void StatusRail::toggleStops()
{
    // A second click on the percent closes the open menu rather than building another.
    if (menu && menu->isVisible()) {
        menu->close();
        return;
    }
    if (menu)
        menu->deleteLater();
    // The menu is built afresh for each opening, after the old one is handed to deleteLater, which
    // puts off its deletion until control is back in the event loop.
    menu = new Popover(percent, makeStopsMenu(), Popover::Side::Above);
    menu->open();
}

// A number in the primary text colour; the dashes of a pointer off the canvas in the secondary one.
QColor StatusRail::pointerInk(const BlueprintPalette &bp) const
{
    return (readout.cursor() ? bp.txt : bp.txt2).toQColor();
}

void StatusRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The rail paints before its child widgets, so this fill lies behind the controls and
    // readouts.
    painter.fillRect(rect(), BlueprintEnvironment::palette(this).bar.toQColor());
}
