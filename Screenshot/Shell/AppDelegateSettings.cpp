// The settings window's side of the delegate: the welcome guide opened again, the record store and the
// recovery offer the Save tab clears, and whether the editor window keeps its record through a clear.
#include "AppDelegate.h"

#include "RecentsStore.h"
#include "RecoveryModel.h"

void AppDelegate::showOnboarding()
{
    showOnboarding(std::nullopt);
}

RecentsStore *AppDelegate::openRecentsStore()
{
    return recentsStore->isOpen() ? recentsStore.get() : nullptr;
}

RecoveryModel *AppDelegate::recoveryOffer()
{
    return recoveryModel.get();
}

bool AppDelegate::isEditorWindowOpen() const
{
    return editorWindowVisible();
}
