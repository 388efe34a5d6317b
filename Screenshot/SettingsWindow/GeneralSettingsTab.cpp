#include "GeneralSettingsTab.h"

#include "AppSettings.h"
#include "CheckRow.h"
#include "SettingsCaption.h"
#include "SettingsPane.h"
#include "SettingsRule.h"

#include <QPushButton>
#include <QVBoxLayout>

GeneralSettingsTab::GeneralSettingsTab(const SettingsServices &services, QWidget *parent)
    : QWidget(parent)
    , services(services)
{
    auto *pane = new SettingsPane(this);
    launchRow = new CheckRow(tr("Launch at login"),
                             tr("Start Vantle Screenshot automatically when you log in."));
    pane->add(launchRow);
    pane->add(new SettingsRule);
    guide = new QPushButton(tr("Show the welcome guide again…"));
    pane->add(guide);
    pane->add(new SettingsCaption(tr("Walks back through the setup: screen capture, the capture shortcut and launch at login.")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);

    AppSettings &settings = services.settings;
    // The box holds no value of its own: it always shows what the login item reports, so a registration
    // that failed leaves it empty.
    launchRow->setChecked(settings.launchAtLogin());
    connect(launchRow, &CheckRow::toggled, &settings, [&settings](bool on) { settings.setLaunchAtLogin(on); });
    connect(&settings, &AppSettings::launchAtLoginChanged, launchRow,
            [this, &settings] { launchRow->setChecked(settings.launchAtLogin()); });
    connect(guide, &QPushButton::clicked, this, [this] {
        if (SettingsDelegate *delegate = this->services.currentDelegate())
            delegate->showOnboarding();
    });
}
