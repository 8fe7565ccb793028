// The aircraft catalogue: the built-in rows AC, the working list DEFS with the user-plane rows,
// the selected type and the aircraft switch. The flight model, camera and drawing read the rows.
#pragma once

#include <string>
#include <vector>

#include "raylib.h"

// One flyable machine. Units: metres, seconds, radians; accelerations in m/s².
struct AircraftDef {
    std::string name;        // display name
    std::string klass;       // class line
    std::string desc;        // one-line description
    int ratings[3];          // hangar ratings 1..5: speed, manoeuvrability, ease
    std::string weapons;     // weapons line
    bool jet;                // thrust grows with speed, afterburner possible
    float thrust;            // thrust acceleration at full throttle, m/s²
    float propVmax;          // propeller: forward speed where thrust would vanish, m/s
    float abMult;            // afterburner thrust factor; above 1 enables `boost`
    float liftK;             // lift acceleration = liftK · V² · CL
    float cl0;               // lift coefficient at zero angle of attack
    float clAlpha;           // lift slope, per radian
    float stallAoa;          // stall angle of attack, rad
    float aoaCmdMax;         // full-stick angle of attack as a multiple of stallAoa
    float maxG;              // full-stick load limit, g (nose down: half)
    float cd0;               // parasitic drag factor (× V²)
    float cdGear;            // extra drag factor with the gear down
    float cdInduced;         // induced drag factor (× CL² · V²)
    float pitchRate;         // largest commanded pitch rate, rad/s
    float rollRate;          // largest roll rate, rad/s
    float yawRate;           // largest yaw rate, rad/s
    float ctlSpeed;          // forward speed of full control authority, m/s
    float rateResp;          // response rate of the body rates to their commands, 1/s
    float gearH;             // origin height above the ground standing on the gear, m
    float bellyH;            // the same with the gear up, m
    float tailPitch;         // largest nose-up pitch while rolling on the ground, rad
    float camDist;           // chase camera distance behind, m
    float camHeight;         // chase camera height above, m
    float eyeX, eyeY, eyeZ;  // cockpit eye in the body frame, m (forward is −z)
    int guns;                // number of guns
    Vector3 gunPos[2];       // muzzles in the body frame, m
    float fireRate;          // salvos per second
    float muzzleV;           // bullet speed relative to the aircraft, m/s
    float spread;            // random aim jitter
    int damage;              // hit points per bullet hit
    bool cannon;             // cannon sound instead of machine gun
    float tipX, tipY, tipZ;  // wing-tip point (half span), m
    float hitR;              // bullet hit radius, m
    bool drone;              // quadcopter flight model
};

// The four built-in rows: 0 trainer, 1 propeller fighter, 2 jet fighter, 3 drone.
extern const AircraftDef AC[4];
// Bombs carried by each built-in row; each procedural model has exactly this many hardpoints.
inline constexpr int AC_BOMBS[4] = {0, 4, 6, 2};

//
// aircraft.cpp
//
extern std::vector<AircraftDef> DEFS;  // AC rows, then one row per user plane (type 4 + i)

// The row of a user plane built on `base` from its model's bounding box (model space).
AircraftDef deriveUserDef(const AircraftDef &base, const std::string &displayName, const std::string &file,
                          Vector3 bmin, Vector3 bmax);
void rebuildDefs();
int selectedType();
int bombCapacity(int type);  // bombs a fresh aircraft of this DEFS index carries
void switchAircraft(int type);
