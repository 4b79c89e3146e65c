/*
 * Defines the listed editor globals with their start values, resets them, and derives the overlay
 * exclusive-or colours from the colour table and background.
 */
#include "editor/editorstate.h"

#include "items/geometry.h"
#include "support/screen.h"

ZEPH_EDITOR_GLOBALS(ZEPH_GLOBAL_DEFINE)
std::array<zeph::ColourRef, 45> g_overlayXorColours{};

void SetUpOverlayXorColours() {
  static_assert(std::tuple_size_v<decltype(g_overlayXorColours)> == kColourTableSize);
  const zeph::ColourRef background = g_backgroundColour & zeph::kColourMask;
  for (int i = 0; i < kColourTableSize; ++i) {
    // Exclusive-or with the background again gives back entry i: (t ^ b) ^ b = t.
    g_overlayXorColours[static_cast<std::size_t>(i)] =
        (g_colourTable[static_cast<std::size_t>(i)] & zeph::kColourMask) ^ background;
  }
}

int BackgroundColourMode() { return static_cast<int>(g_backgroundColour & zeph::kColourMask); }

void ResetEditorGlobals() {
  ZEPH_EDITOR_GLOBALS(ZEPH_GLOBAL_RESET)
  SetUpOverlayXorColours();
}
