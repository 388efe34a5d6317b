#include "AppResources.h"

#include <QtCore/qglobal.h>

void loadAppResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    (void)loaded;
}

QString trayIconPath()
{
    return QStringLiteral(":/software.vantleworks.screenshot/MenuBarIcon.png");
}
