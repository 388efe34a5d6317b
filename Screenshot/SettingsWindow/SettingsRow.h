// One row of a settings tab: a 120-pixel label column (empty when there is no label), 12 of space, and a
// 328-pixel column with the control and, when given, a caption under it.
#pragma once

#include <QWidget>
#include <optional>

class SettingsRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelWidth = 120;
    static constexpr int spacing = 12;
    static constexpr int controlWidth = 328;

    // The row takes the control as its child.
    SettingsRow(const std::optional<QString> &label, QWidget *control,
                const std::optional<QString> &caption = std::nullopt, QWidget *parent = nullptr);
};
