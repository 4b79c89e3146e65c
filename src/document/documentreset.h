#pragma once
// The document library's state as at start-up, for tests.

// Resets every global of the library: the auxiliary documents deleted, the split pieces a
// test left freed, the host, measurer and conversion hook uninstalled, and every limit or
// fault a test set put back.
void ResetDocumentState();
