// Ties a settings control to one AppSettings property both ways: the control shows the property now and after
// every change of it, and the user's choice goes straight to the setter, which stores it.
#pragma once

#include "AppSettings.h"
#include "CheckRow.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>
#include <utility>
#include <vector>

namespace SettingsBindings {

template <typename Value>
using Choices = std::vector<std::pair<Value, QString>>;

template <typename Value, typename Getter, typename Setter, typename Changed>
QComboBox *comboBox(AppSettings &settings, const Choices<Value> &choices, Getter get, Setter set, Changed changed)
{
    auto *box = new QComboBox;
    for (const auto &[value, title] : choices)
        box->addItem(title, QVariant::fromValue(static_cast<int>(value)));
    const auto show = [box, &settings, get] {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(box->findData(static_cast<int>((settings.*get)())));
    };
    show();
    QObject::connect(&settings, changed, box, show);
    QObject::connect(box, &QComboBox::activated, &settings, [box, &settings, set](int index) {
        (settings.*set)(static_cast<Value>(box->itemData(index).toInt()));
    });
    return box;
}

template <typename Getter, typename Setter, typename Changed>
CheckRow *checkRow(AppSettings &settings, const QString &title, const std::optional<QString> &caption, Getter get,
                   Setter set, Changed changed)
{
    auto *row = new CheckRow(title, caption);
    const auto show = [row, &settings, get] { row->setChecked((settings.*get)()); };
    show();
    QObject::connect(&settings, changed, row, show);
    QObject::connect(row, &CheckRow::toggled, &settings, [&settings, set](bool on) { (settings.*set)(on); });
    return row;
}

}
