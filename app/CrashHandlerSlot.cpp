#include "app/CrashHandlerSlot.h"

void installCrashHandler()
{
}
