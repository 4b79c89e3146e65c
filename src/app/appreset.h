#pragma once
// The application library's state as at start-up, for tests.

// Gives every global of ZEPH_APP_GLOBALS (appglobals.h) its start value: the front view's
// colours, the font and window flags of the main frame, the dictionary status and the release
// number. (The application object clears its own pointer when it goes.)
void ResetAppState();
