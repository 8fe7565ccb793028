// Pedestrians of the city: their shared meshes, their placement at start-up, their walking, fleeing,
// falling and their reaction to a blast. Drawing them is the renderer's (render/people_draw).
#pragma once

#include <cstdint>
#include <vector>

#include "raylib.h"

// One pedestrian. A step moves by (-sin heading, -cos heading) in (x, z); the body faces that way.
struct Person {
    Vector3 home;    // where the person was placed; it wanders around it, m
    Vector3 pos;     // feet, m
    Vector3 vel;     // m/s while thrown by a blast, else 0
    float heading;   // walking direction, rad
    float speed;     // walking pace, m/s (1.1 .. 1.6)
    float phase;     // walk-cycle phase, rad (leg swing and bob)
    float turnTime;  // s until the next random change of direction
    float roam;      // m the person may stray from home before turning back
    float scale;     // size of the whole figure (children 0.72 x ..)
    float panic;     // s of fleeing left
    float downTime;  // s of lying on the ground left after a throw
    int look;        // body mesh 0 .. 7 (shirt colour)
    int kind;        // leg mesh 0 .. 2 (trouser colour)
    bool thrown;     // flying through the air after a blast
    // Once clearKnown, a point no building comes near: steps close to it need no box query (people.cpp), m.
    Vector3 clearAt;
    bool clearKnown;
};

inline constexpr int PERSON_LOOKS = 8;
inline constexpr int PERSON_KINDS = 3;
inline constexpr int STAFF_LOOK = 6;              // orange shirt with the high-visibility band
inline constexpr uint32_t PEOPLE_SEED = 777;      // placement generator
inline constexpr float RUN_SPEED = 4.6f;          // m/s while panicking
inline constexpr float GET_UP_PANIC = 6;          // s of running after getting up
inline constexpr float UPDATE_RANGE = 2500;       // m from the camera beyond which a calm person freezes
inline constexpr float BANK_KEEP_OUT = 46;        // m from the river's centre line a walker never steps
inline constexpr float STEEPEST_STEP = 0.4f;      // slope a walker refuses
inline constexpr float BLAST_THROW_R = 22;        // m, people this close to a blast are thrown
inline constexpr float BLAST_SCARE_R = 150;       // m, people this close run away
inline constexpr float PERSON_HIP_HEIGHT = 0.9f;  // m above the feet, in the figure frame
inline constexpr float PERSON_HIP_SIDE = 0.1f;    // m either side of the body's middle

//
// people.cpp
//
extern std::vector<Person> people;     // filled once by spawnPeople
extern Mesh personBody[PERSON_LOOKS];  // figure frame: origin on the ground, y up, facing -z
extern Mesh personLegs[PERSON_KINDS];  // one leg hanging from its hip pivot at the origin
// Body and both legs hanging straight from the hips in one mesh (figure frame), by look and kind.
extern Mesh personFigure[PERSON_LOOKS][PERSON_KINDS];

// The world build calls these two last, after the city: the crowd's meshes, then its placement.
void buildPeopleMeshes();
void spawnPeople();
// One person at (x, z) on walkHeight, drawing six numbers from the placement generator; look -1 is random.
void addPerson(float x, float z, float roam, float scale, int look);
// Once a flight frame after the bombs: throws, lying, fleeing, wandering and stepping.
void updatePeople(float dt);
// A blast at `at`: people within 22 m are thrown away from it, those within 150 m run off.
void blastPeople(Vector3 at);
