/*
 * Defines each application global with its start value and restores them all on reset.
 */
#include "app/appreset.h"

#include "app/appglobals.h"

ZEPH_APP_GLOBALS(ZEPH_GLOBAL_DEFINE)

void ResetAppState() { ZEPH_APP_GLOBALS(ZEPH_GLOBAL_RESET) }
