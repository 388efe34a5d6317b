#include "SettingsPane.h"

#include <QVBoxLayout>

SettingsPane::SettingsPane(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    stack = new QVBoxLayout;
    stack->setSpacing(10);
    outer->addLayout(stack);
    outer->addStretch(1);
}

void SettingsPane::add(QWidget *widget)
{
    widget->setParent(this);
    stack->addWidget(widget);
}
