// The desktop settings X11 clients share through the XSETTINGS manager: a selection owner whose window carries
// every setting in one binary property.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vantle::platform {

class XSettings {
public:
    // The integer setting of that name in the manager's property bytes; nothing when absent, of another type,
    // or when the bytes are cut short.
    static std::optional<qint32> integer(const QByteArray &property, const QString &name);
    // The property of the running manager of the default screen, read on Qt's connection; empty without one.
    static QByteArray read();
};

}
