// The hangar's aircraft pictures and the window icon.
// The models are render/models.
#pragma once

//
// avatars.cpp
//
void buildAvatars();
