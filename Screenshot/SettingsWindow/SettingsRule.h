// A horizontal kit rule with 4 pixels of space above and below, between the groups of a settings tab.
#pragma once

#include <QWidget>

class SettingsRule : public QWidget {
    Q_OBJECT

public:
    // extraBelow adds space under the rule (the shortcut rows keep 22 between them).
    explicit SettingsRule(int extraBelow = 0, QWidget *parent = nullptr);
};
