// The General tab: launch at login, and the way back to the welcome guide.
#pragma once

#include "SettingsServices.h"

#include <QWidget>

class CheckRow;
class QPushButton;

class GeneralSettingsTab : public QWidget {
    Q_OBJECT

public:
    GeneralSettingsTab(const SettingsServices &services, QWidget *parent = nullptr);

    CheckRow *launchAtLoginRow() const { return launchRow; }
    QPushButton *guideButton() const { return guide; }

private:
    SettingsServices services;
    CheckRow *launchRow;
    QPushButton *guide;
};
