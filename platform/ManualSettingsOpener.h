// The test double of the desktop's settings opener: counts the requests and answers as told.
#pragma once

#include "platform/SettingsOpener.h"

namespace vantle::platform {

class ManualSettingsOpener final : public SettingsOpener {
public:
    bool openKeyboardSettings() override
    {
        ++opened;
        return answer;
    }
    void setAnswer(bool opens) { answer = opens; }
    int keyboardOpenCount() const { return opened; }

private:
    int opened = 0;
    bool answer = true;
};

}
