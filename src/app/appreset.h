#pragma once
// The application library's state as at start-up, for tests.

// Resets every global of the library the running application does not own: the front
// view's colours, the font and window flags of the main frame, the dictionary status and
// the release number. (The application object clears its own pointer when it goes.)
void ResetAppState();
