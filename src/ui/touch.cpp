#include "ui/touch.h"

// The button layout comes with the touch-controls screen; until then there are no buttons.
std::vector<TouchBtn> touchButtons() { return {}; }
