// The test double of launch at login: a flag, and an error a test can make the next call fail with.
#pragma once

#include "platform/LoginItem.h"

namespace vantle::platform {

class MemoryLoginItem final : public LoginItem {
public:
    bool isRegistered() const override;
    bool registerItem(QString *error) override;
    bool unregisterItem(QString *error) override;

    // The next register or unregister call fails with this description and changes nothing.
    void failNextCall(const QString &description);
    int callCount() const;

private:
    bool apply(bool registered, QString *error);

    bool registered = false;
    QString pendingFailure;
    int calls = 0;
};

}
