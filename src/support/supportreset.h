#pragma once
// The support library's state as at start-up, for tests, which run many programs' worth of
// work in one process.

// Resets every global of the library: each part's own reset, and the services the
// application installs put back to the neutral stand-ins.
void ResetSupportState();
