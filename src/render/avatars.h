// The hangar's aircraft pictures (one off-screen render per aircraft type) and the window icon.
// The models and their drawing are render/models and render/aircraft_draw; when to rebuild is the driver's.
#pragma once

#include <vector>

#include "raylib.h"

inline constexpr int AVATAR_W = 512, AVATAR_H = 256;  // px, every picture

//
// avatars.cpp
//
// One picture per aircraft type, index = type number; rows bottom first, as rendered.
extern std::vector<Texture2D> avatars;

// Framing radius of built-in type 0..3, m.
float avatarRadius(int type);
// Framing radius of a user plane from its baked box: half its largest extent, at least 0.5 m.
float userAvatarRadius(Vector3 bmin, Vector3 bmax);
// Where a 2:1 picture fitted into r and centred in it lies, its corner on whole pixels.
Rectangle avatarRect(Rectangle r);

// Unloads the pictures and renders every aircraft anew in a fixed studio light. Runs between
// frames on the render thread; it changes lit-shader uniforms and restores `cam`.
void buildAvatars();
// Picture of `type` fitted into r; nothing for a type without a picture.
void drawAvatar(int type, Rectangle r, Color tint);
// The n x n RGBA window icon: a landscape in a rounded square, the jet on it once its picture exists.
Image makeIconImage(int n);
