#pragma once
// The prompt the current tool shows between its gestures, as it now stands (choosing, placing
// copies, dragging what was chosen): 0 for the tools whose prompts belong to a gesture.
int GetToolPrompt();
