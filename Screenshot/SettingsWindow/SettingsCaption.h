// A secondary note under a setting, in the smaller callout size, wrapping onto as many lines as it needs.
#pragma once

#include <QLabel>

class SettingsCaption : public QLabel {
    Q_OBJECT

public:
    explicit SettingsCaption(const QString &text, QWidget *parent = nullptr);
};
