#include "SettingsRule.h"

#include "BPRule.h"

#include <QVBoxLayout>

SettingsRule::SettingsRule(int extraBelow, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4 + extraBelow);
    layout->addWidget(new BPRule(false, std::nullopt, this));
}
