// The pair's painting: the kit's primary background, an 11.5-point symbol, the word, then the badge or hint.
#include "SaveCopyButtons.h"

#include "AppSettings.h"
#include "BlueprintEnvironment.h"
#include "BPPrimaryButtonStyle.h"
#include "BPPulse.h"
#include "SymbolImage.h"
#include "ToolState.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace {

constexpr double symbolSize = 11.5;
constexpr double buttonPartSpacing = 5;
constexpr double padding = 10;
constexpr double badgeSize = 9;
constexpr double unsavedDotSize = 6;
constexpr double unsavedDotRing = 1.5;

const BPPrimaryButtonStyle &primaryStyle()
{
    static const BPPrimaryButtonStyle style(false, 24.0);
    return style;
}

QFont hintFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.5);
    font.setWeight(QFont::DemiBold);
    return font;
}

}

OutputButton::OutputButton(QString symbol, QString word, QWidget *parent)
    : QAbstractButton(parent)
    , symbol(std::move(symbol))
    , word(std::move(word))
    , pulseEffect(BPPulse::attach(this))
{
    setText(this->word);
    setFixedHeight(SaveCopyButtons::height);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void OutputButton::setCompact(bool value)
{
    compact = value;
    updateGeometry();
    update();
}

void OutputButton::setKeyHint(const QString &value)
{
    hint = value;
    updateGeometry();
    update();
}

void OutputButton::setBadge(bool value)
{
    badge = value;
    updateGeometry();
    update();
}

void OutputButton::setDot(bool value)
{
    dot = value;
    update();
}

void OutputButton::pulse()
{
    pulseEffect->setTrigger(pulseEffect->trigger() + 1);
}

int OutputButton::pulseCount() const
{
    return pulseEffect->trigger();
}

QSize OutputButton::sizeHint() const
{
    double width = padding * 2 + symbolSize;
    if (!compact) {
        width += buttonPartSpacing + QFontMetricsF(primaryStyle().font()).horizontalAdvance(word);
        if (!hint.isEmpty() && !badge)
            width += buttonPartSpacing + QFontMetricsF(hintFont()).horizontalAdvance(hint);
    }
    if (badge)
        width += buttonPartSpacing + badgeSize;
    return {int(std::ceil(width)), SaveCopyButtons::height};
}

QRectF OutputButton::symbolRect() const
{
    return {padding, height() / 2.0 - symbolSize / 2, symbolSize, symbolSize};
}

// The ring's top trailing corner on the symbol's, then 4 right and 3.5 up: it overlaps the symbol's corner and
// stays inside the button.
QRectF OutputButton::dotRingRect() const
{
    const double size = unsavedDotSize + 2 * unsavedDotRing;
    const QRectF symbolRect = this->symbolRect();
    return {symbolRect.right() - size + 4, symbolRect.top() - 3.5, size, size};
}

void OutputButton::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    const BPPrimaryButtonStyle &style = primaryStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(BPButtonStyle::opacity(isEnabled()));
    style.paintBackground(painter, QRectF(rect()), bp, isDown());
    const QColor ink = style.labelColor(bp, isDown());
    double x = padding;
    const double middle = height() / 2.0;
    const QRectF symbolRect = this->symbolRect();
    SymbolImage::paint(painter, symbol, symbolRect, ink);
    if (dot) {
        const QRectF ring = dotRingRect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(bp.acc.toQColor());
        painter.drawEllipse(ring);
        painter.setBrush(bp.accInk.toQColor());
        painter.drawEllipse(ring.adjusted(unsavedDotRing, unsavedDotRing, -unsavedDotRing, -unsavedDotRing));
    }
    x = symbolRect.right() + buttonPartSpacing;
    painter.setPen(ink);
    if (!compact) {
        painter.setFont(style.font());
        const double wordWidth = QFontMetricsF(style.font()).horizontalAdvance(word);
        painter.drawText(QRectF(x, 0, wordWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, word);
        x += wordWidth + buttonPartSpacing;
    }
    if (badge) {
        painter.setOpacity(painter.opacity() * 0.8);
        SymbolImage::paint(painter, QStringLiteral("arrow.triangle.2.circlepath"),
                           QRectF(x, middle - badgeSize / 2, badgeSize, badgeSize), ink);
    } else if (!compact && !hint.isEmpty()) {
        painter.setOpacity(painter.opacity() * 0.7);
        painter.setFont(hintFont());
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, hint);
    }
}

SaveCopyButtons::SaveCopyButtons(ToolState &tools, AppSettings &settings, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , settings(settings)
    , save(new OutputButton(QStringLiteral("square.and.arrow.down"), QStringLiteral("Save")))
    , copy(new OutputButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(save);
    row->addWidget(copy);
    save->setAccessibleName(QStringLiteral("Save"));
    copy->setAccessibleName(QStringLiteral("Copy"));
    copy->setKeyHint(QStringLiteral("Ctrl+C"));
    copy->setToolTip(QStringLiteral("Copy to the clipboard (Ctrl+C)"));
    connect(save, &QAbstractButton::clicked, this, &SaveCopyButtons::saveRequested);
    connect(copy, &QAbstractButton::clicked, this, &SaveCopyButtons::copyRequested);
    connect(&tools, &ToolState::hasUnsavedEditsChanged, this, &SaveCopyButtons::refresh);
    connect(&settings, &AppSettings::canAutoSaveChanged, this, &SaveCopyButtons::refresh);
    connect(&settings, &AppSettings::autoSaveDirectoryChanged, this, &SaveCopyButtons::refresh);
    refresh();
}

void SaveCopyButtons::setCompact(bool compact)
{
    save->setCompact(compact);
    copy->setCompact(compact);
}

int SaveCopyButtons::fullWidth() const
{
    const bool wasCompact = isCompact();
    save->setCompact(false);
    copy->setCompact(false);
    const int width = save->sizeHint().width() + 12 + copy->sizeHint().width();
    save->setCompact(wasCompact);
    copy->setCompact(wasCompact);
    return width;
}

QString SaveCopyButtons::saveHelp(bool canAutoSave, const QString &autoSaveFolder)
{
    if (!canAutoSave)
        return QStringLiteral("Save… (Ctrl+S) · Save As… (Ctrl+Shift+S)");
    return QStringLiteral("Auto-saving to ") + autoSaveFolder
        + QStringLiteral(" — every capture and its edits, set in Settings → Save. Ctrl+S writes the latest edit "
                         "now; Ctrl+Shift+S saves a copy somewhere else.");
}

void SaveCopyButtons::setActionsEnabled(bool enabled)
{
    save->setEnabled(enabled);
    copy->setEnabled(enabled);
}

void SaveCopyButtons::refresh()
{
    const bool autoSaving = settings.canAutoSave();
    save->setBadge(autoSaving);
    save->setKeyHint(autoSaving ? QString() : QStringLiteral("Ctrl+S"));
    save->setDot(tools.hasUnsavedEdits());
    save->setToolTip(saveHelp(autoSaving, settings.effectiveAutoSaveDirectory()));
}
