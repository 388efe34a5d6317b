// A guide model over doubles: the defaults in memory, the manual clock, the scripted permission, the settings
// opener that counts, a prompt detector that answers from a list, and every closure recorded in one call list.
#pragma once

#include "OnboardingModel.h"
#include "TestApplication.h"

#include "platform/HotKeys.h"
#include "platform/ManualClock.h"
#include "platform/ManualFileReveal.h"
#include "platform/ManualScreenPermission.h"
#include "platform/ManualSettingsOpener.h"
#include "platform/MemorySettingsStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class GuideFixture : public ::testing::Test {
protected:
    // Two shortcuts a user may choose: Ctrl+Alt+3 and Super+Shift+2.
    static inline const HotKeyBinding ctrlAlt3{20, vantle::platform::CarbonModifier::command |
                                                       vantle::platform::CarbonModifier::option};
    static inline const HotKeyBinding superShift2{19, vantle::platform::CarbonModifier::control |
                                                          vantle::platform::CarbonModifier::shift};

    static std::vector<OnboardingStep> fullGuide();

    void SetUp() override;
    OnboardingServices services();
    // A model with the closures recorded into `calls`.
    std::unique_ptr<OnboardingModel> makeModel(std::vector<OnboardingStep> steps, std::optional<OnboardingStep> step,
                                               bool isReturningUser = false, bool accessLost = false,
                                               bool refused = false);
    void record(OnboardingModel &model);
    // The calls recorded so far, then forgotten.
    std::vector<std::string> takeCalls();
    std::optional<QString> storedStep() const;

    vantle::platform::MemorySettingsStore defaults;
    vantle::platform::ManualClock clock;
    vantle::platform::ManualScreenPermission permission;
    vantle::platform::ManualSettingsOpener opener;
    vantle::platform::ManualFileReveal fileReveal;
    std::vector<std::string> calls;
    // The check (1 to 8) at which the desktop's prompt is up; 0 for never.
    int promptUpAtCheck = 0;
    int promptChecks = 0;
    QStringList copies;
    int unregisterCount = 0;
    // What rebindArea answers, one per call; true once they run out.
    std::vector<bool> rebindAnswers;
    std::function<bool()> sink;
    // The remedy the clash explanation offers.
    HotKeyConflict::Remedy remedy = HotKeyConflict::Remedy::OpenKeyboardSettings;
};
