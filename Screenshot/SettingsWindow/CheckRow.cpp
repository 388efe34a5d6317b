#include "CheckRow.h"

#include "SettingsCaption.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

CheckRow::CheckRow(const QString &title, const std::optional<QString> &caption, QWidget *parent)
    : QWidget(parent)
    , box(new QCheckBox(title, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(box);
    if (caption) {
        auto *note = new SettingsCaption(*caption, this);
        // Under the title, not under the box.
        note->setContentsMargins(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 0);
        layout->addWidget(note);
    }
    connect(box, &QCheckBox::clicked, this, &CheckRow::toggled);
}

bool CheckRow::isChecked() const
{
    return box->isChecked();
}

void CheckRow::setChecked(bool on)
{
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}
