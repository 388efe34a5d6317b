// Rows are rebuilt on every change of the search text; the list is short enough that this costs nothing.
#include "FontPicker.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "FontFamilies.h"
#include "PickerRow.h"
#include "ToolState.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int fontPickerWidth = 230;
constexpr int listHeight = 240;
constexpr int rowHeight = 26;

QFont rowFont(const QString &family)
{
    if (family.isEmpty())
        return QApplication::font();
    QFont font(FontFamilies::drawingFamily(family));
    font.setPointSizeF(14 * 0.75);
    return font;
}

}

FontPicker::FontPicker(ToolState &tools, QStringList families, bool allInstalled, const QString &search,
                       std::function<void(const QString &)> searchChanged, std::function<void()> close,
                       QWidget *parent)
    : QWidget(parent)
    , tools(tools)
    , families(std::move(families))
    , allInstalled(allInstalled)
    , searchChanged(std::move(searchChanged))
    , close(std::move(close))
    , field(new QLineEdit(search, this))
    , list(new QWidget)
    , listLayout(new QVBoxLayout(list))
    , notice(new QLabel(list))
{
    setFixedWidth(fontPickerWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    field->setPlaceholderText(QStringLiteral("Search fonts"));
    column->addWidget(field);

    scroll = new QScrollArea(this);
    scroll->setFixedHeight(listHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->setObjectName(QStringLiteral("fontList"));
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    notice->setWordWrap(true);
    notice->setContentsMargins(6, 6, 6, 6);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice->hide();
    scroll->setWidget(list);
    column->addWidget(scroll);

    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (this->searchChanged)
            this->searchChanged(text);
        rebuild(text);
    });
    applyLook();
    rebuild(search);
}

void FontPicker::changeEvent(QEvent *event)
{
    // The palette is known only once the picker sits in its popover.
    if (event->type() == QEvent::ParentChange)
        applyLook();
    QWidget::changeEvent(event);
}

bool FontPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != field || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int rowCount = int(shownRows.size());
    switch (key->key()) {
    case Qt::Key_Down:
        if (rowCount > 0)
            highlight(std::min(highlighted + 1, rowCount - 1));
        return true;
    case Qt::Key_Up:
        if (rowCount > 0)
            highlight(std::max(highlighted - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (rowCount > 0)
            choose(shown.at(std::max(highlighted, 0)));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FontPicker::highlight(int row)
{
    highlighted = row;
    for (int index = 0; index < int(shownRows.size()); ++index)
        shownRows[size_t(index)]->setHighlighted(index == row);
    if (row >= 0 && row < int(shownRows.size()))
        scroll->ensureWidgetVisible(shownRows[size_t(row)], 0, 0);
}

void FontPicker::choose(const QString &family)
{
    if (tools.applyFontFamily)
        tools.applyFontFamily(family);
    if (close)
        close();
}

void FontPicker::applyLook()
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                        "border-radius: 4px; padding: 2px 4px; }")
                             .arg(bp.chrome.toQColor().name(), bp.txt.toQColor().name(), bp.line.toQColor().name()));
    QPalette noticeColours = notice->palette();
    noticeColours.setColor(QPalette::WindowText, bp.txt2.toQColor());
    notice->setPalette(noticeColours);
    if (!scroll)
        return;
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#fontList "
                                         "{ background: transparent; }"
                                         "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                                         "QScrollBar::handle:vertical { background: %1; border-radius: 3px; "
                                         "min-height: 24px; margin: 1px; }"
                                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
                                         "{ background: transparent; }")
                              .arg(bp.txt2.withOpacity(0.45).name(QColor::HexArgb)));
}

void FontPicker::rebuild(const QString &search)
{
    for (PickerRow *row : shownRows)
        delete row;
    shownRows.clear();
    highlighted = -1;
    while (QLayoutItem *item = listLayout->takeAt(0))
        delete item;
    shown = FontFamilies::matching(families, search);
    for (const QString &family : shown) {
        PickerRow *row = makeRow(family);
        shownRows.push_back(row);
        listLayout->addWidget(row);
    }
    // An empty list with a bare scroll bar looks broken rather than empty.
    const bool nothing = shown.isEmpty();
    notice->setText(nothing ? noMatchText(search, allInstalled) : QString());
    notice->setVisible(nothing);
    if (nothing)
        listLayout->addWidget(notice);
    scroll->setVerticalScrollBarPolicy(nothing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    listLayout->addStretch();
}

QString FontPicker::noMatchText(const QString &search, bool allInstalled)
{
    QString text = QStringLiteral("No font matches “%1”.").arg(search.trimmed());
    if (!allInstalled)
        text += QStringLiteral("\n\nThis is the short list. To search every installed font, turn on “Show all "
                               "installed fonts in the font picker” in Settings → Editor.");
    return text;
}

PickerRow *FontPicker::makeRow(const QString &family)
{
    const QSize size(fontPickerWidth - 32, rowHeight);
    auto *row = new PickerRow(size, [this, family](QPainter &painter, const QRectF &rect) {
        painter.setFont(rowFont(family));
        painter.setPen(BlueprintEnvironment::palette(this).txt.toQColor());
        const QString name = FontFamilies::shownName(family);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, int(rect.width())));
    }, list);
    row->setCurrent(family == tools.fontFamily());
    connect(row, &QAbstractButton::clicked, this, [this, family] { choose(family); });
    return row;
}
