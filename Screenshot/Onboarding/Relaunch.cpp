#include "Relaunch.h"

void relaunchApplication()
{
}
