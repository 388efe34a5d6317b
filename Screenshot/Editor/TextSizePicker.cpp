// The entry takes focus on the event loop's next pass, once the popover is up and has the keyboard.
#include "TextSizePicker.h"

#include "BPFont.h"
#include "BPRule.h"
#include "BPWell.h"
#include "BlueprintEnvironment.h"
#include "PickerRow.h"
#include "Readout.h"
#include "TextSizeField.h"
#include "TextSizeParser.h"
#include "ToolState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the picker and its preset rows; the column has no side margins, so the rows span the
// popover's full width.
constexpr int sizePickerWidth = 104;

// The entry's sunken background.
class EntryWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        BPWell::paint(painter, QRectF(rect()), 4, BlueprintEnvironment::palette(this));
    }
};

}

TextSizePicker::TextSizePicker(ToolState &tools, float scale, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , scale(scale)
    , close(std::move(close))
    , field(new QLineEdit)
{
    setFixedWidth(sizePickerWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    column->addWidget(entryRow());
    column->addWidget(new BPRule(false, std::nullopt, this));
    column->addSpacing(3);
    // Rows are stored in the order of fontSizeStops, and sync relies on that to match a row to its
    // size by index.
    for (const int stop : ToolState::fontSizeStops) {
        auto *row = new PickerRow(QSize(sizePickerWidth, 24), [this, stop](QPainter &painter, const QRectF &rect) {
            Readout::paint(painter, rect, QString::number(stop), QStringLiteral("pt"), 12, 26,
                           BlueprintEnvironment::palette(this));
        }, this);
        connect(row, &QAbstractButton::clicked, this, [this, stop] { pickPreset(stop); });
        presets.push_back(row);
        column->addWidget(row);
    }
    // textEdited fires for the user's typing only, so the setText calls here, in commit and in
    // pickPreset do not run typed and apply a size again.
    connect(field, &QLineEdit::textEdited, this, &TextSizePicker::typed);
    // Committing comes first, while the entry still holds the typed text. The member must be named
    // through this, because the constructor's parameter of the same name hides it and has been
    // moved from.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        commit();
        if (this->close)
            this->close();
    });
    connect(&tools, &ToolState::fontSizeChanged, this, &TextSizePicker::sync);
    // Remembered as the text that needs no applying; hideEvent compares the entry with it.
    opened = QString::number(TextSizeField::shownSize(tools.fontSize(), scale));
    field->setText(opened);
    applyLook();
    sync();
}

QWidget *TextSizePicker::entryRow()
{
    auto *holder = new QWidget(this);
    auto *outer = new QHBoxLayout(holder);
    outer->setContentsMargins(6, 0, 6, 4);
    auto *well = new EntryWell(holder);
    well->setFixedHeight(22);
    well->setToolTip(QStringLiteral("Any size from %1 to %2 pt")
                         .arg(TextSizeParser::minimumPoints)
                         .arg(TextSizeParser::maximumPoints));
    auto *row = new QHBoxLayout(well);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    // The entry is created without a parent in the constructor; from here on the well owns it.
    field->setParent(well);
    field->setFrame(false);
    field->setFont(BPFont::system(12, QFont::Normal, true));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFixedWidth(26);
    auto *unit = new QLabel(QStringLiteral("pt"), well);
    unit->setFont(BPFont::system(10, QFont::Normal, true));
    // applyLook finds the label by this name, so the two must change together.
    unit->setObjectName(QStringLiteral("unit"));
    row->addWidget(field);
    row->addWidget(unit);
    row->addStretch();
    outer->addWidget(well);
    return holder;
}

void TextSizePicker::changeEvent(QEvent *event)
{
    // The palette is known only once the picker sits in its popover.
    if (event->type() == QEvent::ParentChange)
        applyLook();
    QWidget::changeEvent(event);
}

// Runs once in the constructor and again on each change of parent, because the style sheets hold
// fixed colour names that do not follow the palette by themselves.
void TextSizePicker::applyLook()
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: none; }")
                             .arg(bp.txt.toQColor().name()));
    if (auto *unit = findChild<QLabel *>(QStringLiteral("unit")))
        unit->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(bp.txt2.toQColor().name()));
}

void TextSizePicker::showEvent(QShowEvent *event)
{
    QTimer::singleShot(0, field, [entry = QPointer<QLineEdit>(field)] {
        if (entry) {
            entry->setFocus();
            // With everything selected, the first key typed replaces the old size.
            entry->selectAll();
        }
    });
    QWidget::showEvent(event);
}

void TextSizePicker::hideEvent(QHideEvent *event)
{
    // A size of 37 pixels at scale 2 shows as 19 points; committing that untouched text would turn
    // it into 38 pixels.
    if (field->text() != opened)
        commit();
    QWidget::hideEvent(event);
}

void TextSizePicker::typed(const QString &text)
{
    if (text == opened)
        return;
    // The parser clamps on each key while the entry keeps the raw text: on the way to 150, "1"
    // applies 12 points, "15" applies 15 and "150" applies 150. Text that does not parse leaves
    // the last size standing.
    if (const std::optional<int> points = TextSizeParser::points(text))
        applyPoints(*points);
}

void TextSizePicker::applyPoints(int points)
{
    const float pixels = float(points) * scale;
    // Nothing is sent when the tool state already holds exactly these pixels, as when the popover
    // hides after Return has committed the same text.
    if (pixels != tools.fontSize() && tools.applyFontSize)
        tools.applyFontSize(pixels);
}

void TextSizePicker::commit()
{
    const std::optional<int> points = TextSizeParser::points(field->text());
    if (!points)
        return;
    applyPoints(*points);
    // Shows what was really applied: "250" becomes 200, and "12,5" becomes 13.
    field->setText(QString::number(*points));
}

void TextSizePicker::pickPreset(int points)
{
    if (tools.applyFontSize)
        tools.applyFontSize(float(points) * scale);
    // Set before closing, so that hideEvent finds the entry unchanged and does not commit it a
    // second time.
    opened = QString::number(points);
    field->setText(opened);
    if (close)
        close();
}

// Marks the row whose size equals the rounded one, so 35.6 pixels at scale 2, or 17.8 points,
// counts as 18. A size between the presets leaves all rows unmarked.
void TextSizePicker::sync()
{
    const int shown = TextSizeField::shownSize(tools.fontSize(), scale);
    for (size_t index = 0; index < presets.size(); ++index)
        presets[index]->setCurrent(ToolState::fontSizeStops[index] == shown);
}
