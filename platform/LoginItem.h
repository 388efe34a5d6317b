// Launch at login as the application sees it: whether it is on, and turning it on or off.
#pragma once

#include <QString>

namespace vantle::platform {

class LoginItem {
public:
    virtual ~LoginItem() = default;
    // Whether the session will start the application at login.
    virtual bool isRegistered() const = 0;
    // On failure these return false and put a description the user could read into *error.
    virtual bool registerItem(QString *error) = 0;
    virtual bool unregisterItem(QString *error) = 0;
};

}
