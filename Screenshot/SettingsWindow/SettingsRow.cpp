#include "SettingsRow.h"

#include "SettingsCaption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsRow::SettingsRow(const std::optional<QString> &label, QWidget *control, const std::optional<QString> &caption,
                         QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto *name = new QLabel(label.value_or(QString()), this);
    name->setTextFormat(Qt::PlainText);
    name->setFixedWidth(labelWidth);
    name->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(name, 0, Qt::AlignTop);
    auto *column = new QWidget(this);
    column->setFixedWidth(controlWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    control->setParent(column);
    // A control whose height follows its width (a check box with a wrapped caption) takes the column's whole
    // width: left-aligned it would get the width of its size hint, narrower than the width its height was
    // reckoned for, and its last lines would be cut. Other controls keep their own width.
    stack->addWidget(control, 0, control->hasHeightForWidth() ? Qt::Alignment() : Qt::AlignLeft);
    if (caption)
        stack->addWidget(new SettingsCaption(*caption, column));
    layout->addWidget(column, 0, Qt::AlignTop);
    layout->addStretch(1);
}
