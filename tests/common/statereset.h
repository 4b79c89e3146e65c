#pragma once
// One reset for a test's fixture: every library the test links puts all of its globals back
// to their start values, so that no test's state reaches the next. A fixture calls the reset
// of the highest layer its program links (a derived fixture leaves it to its base). The
// layers go from the top down: an upper library frees what it holds of a lower one (the
// split pieces in the items' split list) before the lower one is emptied, and the log is
// cleared after everything the resets above may have logged. Last, a fresh set of the test
// doubles is installed in place of the program's defaults (common/testdoubles.h).
#include "app/appreset.h"
#include "common/testdoubles.h"
#include "controls/controlsreset.h"
#include "document/documentreset.h"
#include "editor/editorreset.h"
#include "items/itemsreset.h"
#include "platform/platformreset.h"
#include "spell/spell.h"
#include "support/supportreset.h"

inline void ResetThroughSupport() {
  ResetSupportState();
  zeph::ResetPlatformState();
  InstallTestDoubles();
}

inline void ResetThroughSpell() {
  ResetSpellState();
  ResetThroughSupport();
}

inline void ResetThroughItems() {
  ResetItemsState();
  ResetThroughSupport();
}

inline void ResetThroughDocument() {
  ResetDocumentState();
  ResetItemsState();
  ResetThroughSpell();
}

inline void ResetThroughControls() {
  zeph::ResetControlsState();
  ResetThroughSupport();
}

inline void ResetThroughEditor() {
  ResetEditorState();
  zeph::ResetControlsState();
  ResetThroughDocument();
}

// The whole program, as at start-up.
inline void ResetProgramState() {
  ResetAppState();
  ResetThroughEditor();
}

// The whole program as it starts on its own, with no doubles: for the tests that run the
// program's own start-up, which installs the services it runs on.
inline void ResetProgramStateWithoutDoubles() {
  ResetProgramState();
  UninstallTestDoubles();
}
