#include "ui/touch.h"

// The button layout comes with the touch-controls screen; until then there are no buttons.
std::vector<TouchBtn> touchButtons() { return {}; }

// Drawn once the touch controls are built; until then nothing is shown.
void drawTouch() {}

void drawOsk() {}
