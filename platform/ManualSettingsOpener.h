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
    bool openScreenRecordingSettings() override
    {
        ++screenRecordingOpened;
        return answer;
    }
    void setAnswer(bool opens) { answer = opens; }
    int keyboardOpenCount() const { return opened; }
    int screenRecordingOpenCount() const { return screenRecordingOpened; }

private:
    int opened = 0;
    int screenRecordingOpened = 0;
    bool answer = true;
};

}
