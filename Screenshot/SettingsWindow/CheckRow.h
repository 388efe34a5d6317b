// A check box with its title and, when given, a caption under the title; the box is the row's only state.
#pragma once

#include <QWidget>
#include <optional>

class QCheckBox;

class CheckRow : public QWidget {
    Q_OBJECT

public:
    CheckRow(const QString &title, const std::optional<QString> &caption = std::nullopt, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return box; }
    bool isChecked() const;
    // Shows the value without announcing it as the user's change.
    void setChecked(bool on);

signals:
    // The user ticked or cleared the box.
    void toggled(bool on);

private:
    QCheckBox *box;
};
