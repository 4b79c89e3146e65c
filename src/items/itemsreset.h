#pragma once
// The items library's state as at start-up, for tests.

// Resets every global of the library: the value fields of each kind, the view and geometry
// globals, the intersection and split lists, the path nodes and the installed services.
// Serial numbers go on counting: they are never handed out twice in a run.
void ResetItemsState();
