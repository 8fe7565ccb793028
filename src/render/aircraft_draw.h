// Drawing one aircraft in the scene and shadow passes: the model's parts under the body matrix,
// the spinning propeller or rotors, the exhaust flame, bombs and the lights. Models are render/models.
#pragma once

#include "data/custom_models.h"
#include "flight/aircraft.h"
#include "raylib.h"

//
// aircraft_draw.cpp
//
// type 0..3 selects models[type]; rot is a unit quaternion; propAngle in rad; time in s.
// cockpit hides the canopy; lightScale sizes the lights (1 day, 2.2 night, 0 in the shadow pass,
// which also drops the blur discs); bombsLeft limits the bombs hanging under the wings.
void drawPlane(int type, Vector3 pos, Vector4 rot, float throttle, bool gearDown, bool afterburner, bool firing,
               float propAngle, bool cockpit, float time, float lightScale, int bombsLeft);
// Red left, green right and a white tail strobe (0.08 s every 1.2 s) as glow billboards, with muzzle
// flashes at def's guns while firing; the points are in the frame m.
void drawNavLights(Matrix m, Vector3 left, Vector3 right, Vector3 tail, const AircraftDef &def, bool firing, float time,
                   float scale);
// The material groups of a user model under m with the lit material, back faces drawn (user meshes
// are often open); the albedo texture and culling are restored afterwards.
void drawCustomParts(const CustomModel &model, Matrix m, float specular);
