#include "QuitConfirmation.h"

void confirmUnsavedOnQuit(QObject *, std::function<void(bool)> reply)
{
    reply(true);
}
