// The hangar's aircraft pictures.
#include "render/avatars.h"

// The pictures are rendered with the hangar.
void buildAvatars() {}
