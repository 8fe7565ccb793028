// Gamepads on SDL2's game-controller API: four slots filled and emptied by SDL's device events
// (hot-plug), SDL's mapping database, raw joysticks where SDL has no mapping, and virtual devices.
#include <SDL.h>

#include "raylib.h"

#include <cstring>

#include "internal.h"
#include "joystick.h"

namespace {

constexpr int MAX_GAMEPADS = 4;
constexpr int MAX_BUTTONS = 32;
constexpr int MAX_AXES = 8;
constexpr int MAX_VIRTUAL = 8;
constexpr int MAPPED_AXES = 6;
constexpr int MAPPED_BUTTONS = 15;   // SDL's standard buttons a .. dpright
constexpr float TRIGGER_PRESS = 0.1f;  // trigger depth 0..1 past which it counts as a button

// One slot, occupied exactly while joystick is set. Assigning a fresh Pad{} empties it, so the
// defaults here double as the free state.
struct Pad {
    SDL_GameController *controller = nullptr;  // mapped pads
    SDL_Joystick *joystick = nullptr;          // every pad (the controller's own joystick when mapped)
    // SDL's instance ID, which stays with the device while it is connected, unlike a device index,
    // which shifts as others come and go.
    SDL_JoystickID id = -1;
    // Indexed by raylib's button number on a mapped pad and by the joystick's own zero-based
    // number on a raw one.
    bool down[MAX_BUTTONS] = {};
    // The state at the previous readPad; comparing it with down gives presses and releases.
    bool before[MAX_BUTTONS] = {};
    // Values lie in -1..1. On mapped pads a trigger rests at -1 and reaches 1 when fully pulled.
    float axis[MAX_AXES] = {};
    int axisCount = 0;
    int buttonCount = 0;
    char name[128] = {};
};

// The attaching side's own open reference to a virtual device. The same device also takes a Pad
// slot through SDL's added event, so a handle into this table is not a gamepad number.
struct Virtual {
    SDL_Joystick *joystick = nullptr;
    SDL_JoystickID id = -1;
    bool mapped = false;
};

Pad pads[MAX_GAMEPADS];
Virtual virtuals[MAX_VIRTUAL];
// Shared by the mapped pads: set when a button goes down, cleared when that same button is
// released.
int lastPressed = GAMEPAD_BUTTON_UNKNOWN;
bool ready = false;

// raylib's button at index b, SDL's controller button it reads (INVALID for the two triggers).
const SDL_GameControllerButton SDL_BUTTON_OF[GAMEPAD_BUTTON_RIGHT_THUMB + 1] = {
    SDL_CONTROLLER_BUTTON_INVALID,       SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,  SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_B,             SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  SDL_CONTROLLER_BUTTON_INVALID,    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_INVALID,       SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START,         SDL_CONTROLLER_BUTTON_LEFTSTICK,  SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};

// Indexed by raylib's axis number, giving SDL's axis; used both to read pads and to drive mapped
// virtual devices.
const SDL_GameControllerAxis SDL_AXIS_OF[MAPPED_AXES] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

bool isTrigger(int axis) { return axis == GAMEPAD_AXIS_LEFT_TRIGGER || axis == GAMEPAD_AXIS_RIGHT_TRIGGER; }

// Needed because SDL's axis minimum, -32768, divided by 32767 falls just below -1.
float clampUnit(float v) { return v < -1 ? -1 : (v > 1 ? 1 : v); }

const Pad *padAt(int gamepad) {
    if (gamepad < 0 || gamepad >= MAX_GAMEPADS || !pads[gamepad].joystick) return nullptr;
    return &pads[gamepad];
}

// Testing joystick as well as the ID keeps an empty slot, whose ID is -1, from matching a failed
// lookup.
int slotOf(SDL_JoystickID id) {
    for (int i = 0; i < MAX_GAMEPADS; i++)
        if (pads[i].joystick && pads[i].id == id) return i;
    return -1;
}

int freeSlot() {
    for (int i = 0; i < MAX_GAMEPADS; i++)
        if (!pads[i].joystick) return i;
    return -1;
}

// Closing a controller also closes its joystick, so closing both would release the joystick twice.
// Works on an empty slot too.
void closeSlot(Pad &p) {
    if (p.controller) SDL_GameControllerClose(p.controller);
    else if (p.joystick) SDL_JoystickClose(p.joystick);
    p = Pad{};
}

void readMapped(Pad &p) {
    for (int a = 0; a < MAPPED_AXES; a++) {
        const float raw = SDL_GameControllerGetAxis(p.controller, SDL_AXIS_OF[a]) / 32767.0f;
        // SDL reports triggers as 0..1 after the division, and raylib expects -1..1: a quarter
        // pull, raw 0.25, becomes -0.5.
        p.axis[a] = isTrigger(a) ? clampUnit(2 * raw - 1) : clampUnit(raw);
    }
    // Index 0 is raylib's "unknown" button, so it is skipped; the two triggers have no SDL button
    // and are derived below.
    for (int b = 1; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++) {
        if (SDL_BUTTON_OF[b] != SDL_CONTROLLER_BUTTON_INVALID)
            p.down[b] = SDL_GameControllerGetButton(p.controller, SDL_BUTTON_OF[b]) != 0;
    }
    // Uses the axes read above, turned back into a depth: an axis of -0.5 gives 0.25, past the 0.1
    // threshold, so the trigger counts as down.
    p.down[GAMEPAD_BUTTON_LEFT_TRIGGER_2] = (p.axis[GAMEPAD_AXIS_LEFT_TRIGGER] + 1) / 2 > TRIGGER_PRESS;
    p.down[GAMEPAD_BUTTON_RIGHT_TRIGGER_2] = (p.axis[GAMEPAD_AXIS_RIGHT_TRIGGER] + 1) / 2 > TRIGGER_PRESS;
}

void readRaw(Pad &p) {
    // fillSlot has capped both counts to the array sizes, which keeps these loops in bounds.
    for (int a = 0; a < p.axisCount; a++) p.axis[a] = clampUnit(SDL_JoystickGetAxis(p.joystick, a) / 32767.0f);
    for (int b = 0; b < p.buttonCount; b++) p.down[b] = SDL_JoystickGetButton(p.joystick, b) != 0;
}

void readPad(Pad &p) {
    // Has to come before the new reading, which overwrites down. Reading twice in one frame would
    // make a fresh press look held.
    std::memcpy(p.before, p.down, sizeof p.down);
    if (p.controller) readMapped(p);
    else readRaw(p);
    // Raw button numbers mean nothing in raylib's numbering, so raw pads leave lastPressed alone.
    if (!p.controller) return;
    for (int b = 1; b <= GAMEPAD_BUTTON_RIGHT_THUMB; b++) {
        if (p.down[b] && !p.before[b]) lastPressed = b;
        else if (!p.down[b] && p.before[b] && lastPressed == b) lastPressed = GAMEPAD_BUTTON_UNKNOWN;
    }
}

// Expects an empty slot. On failure the slot is left empty again, so it stays available to a later
// device.
void fillSlot(Pad &p, int deviceIndex) {
    const bool mapped = SDL_IsGameController(deviceIndex);
    if (mapped) {
        p.controller = SDL_GameControllerOpen(deviceIndex);
        p.joystick = p.controller ? SDL_GameControllerGetJoystick(p.controller) : nullptr;
    } else {
        p.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!p.joystick) {
        TraceLog(LOG_WARNING, "INPUT: Failed to open gamepad %i: %s", deviceIndex, SDL_GetError());
        p = Pad{};
        return;
    }
    p.id = SDL_JoystickInstanceID(p.joystick);
    const char *name = mapped ? SDL_GameControllerName(p.controller) : SDL_JoystickName(p.joystick);
    SDL_strlcpy(p.name, name ? name : "", sizeof p.name);
    // Mapped pads get raylib's fixed layout whatever the hardware has; a raw stick with 12 axes is
    // cut to 8.
    p.axisCount = mapped ? MAPPED_AXES : SDL_min(SDL_JoystickNumAxes(p.joystick), MAX_AXES);
    p.buttonCount = mapped ? GAMEPAD_BUTTON_RIGHT_THUMB + 1 : SDL_min(SDL_JoystickNumButtons(p.joystick), MAX_BUTTONS);
    readPad(p);
    // A button already held while the device is plugged in counts as down, not as newly pressed.
    std::memcpy(p.before, p.down, sizeof p.down);
    TraceLog(LOG_INFO, "INPUT: Gamepad connected: %s (%s)", p.name, mapped ? "mapped" : "raw joystick");
}

// Searches afresh because indices change with each connection or removal; -1 means the device is
// gone.
int deviceIndexOf(SDL_JoystickID id) {
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    return -1;
}

// Opens a device that appeared, or reopens a raw one that has just been given a mapping.
void onDeviceAdded(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const int existing = slotOf(id);
    if (existing >= 0) {
        // A controller is announced as a joystick and again as a controller; the second event
        // finds its slot already mapped and ends here.
        if (pads[existing].controller || !SDL_IsGameController(deviceIndex)) return;
        // Reopening in place keeps the gamepad number the program already uses.
        closeSlot(pads[existing]);
        fillSlot(pads[existing], deviceIndex);
        return;
    }
    const int slot = freeSlot();
    if (slot < 0) {
        TraceLog(LOG_WARNING, "INPUT: No free gamepad slot for %s", SDL_JoystickNameForIndex(deviceIndex));
        return;
    }
    fillSlot(pads[slot], deviceIndex);
}

// An unknown ID is ignored, as for a device that found no free slot when it was added.
void onDeviceRemoved(SDL_JoystickID id) {
    const int slot = slotOf(id);
    if (slot < 0) return;
    TraceLog(LOG_INFO, "INPUT: Gamepad disconnected: %s", pads[slot].name);
    closeSlot(pads[slot]);
}


Virtual *virtualAt(int handle) {
    if (handle < 0 || handle >= MAX_VIRTUAL || !virtuals[handle].joystick) return nullptr;
    return &virtuals[handle];
}

// Inverse of the scaling in readRaw: 1 gives 32767, -1 gives -32767, and out-of-range values are
// clamped before the cast, which could not hold them.
Sint16 rawAxis(float v) { return (Sint16)(clampUnit(v) * 32767.0f); }

}  // namespace

// Opens no pads itself: SDL queues an added event for devices already connected, and those fill
// the slots through onGamepadEvent.
void plat::initGamepads() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        TraceLog(LOG_WARNING, "INPUT: Gamepads unavailable: %s", SDL_GetError());
        return;
    }
    ready = true;
}

// Joysticks are closed before the subsystem that owns them shuts down. Without a successful init
// this does nothing.
void plat::closeGamepads() {
    if (!ready) return;
    for (Pad &p : pads) closeSlot(p);
    for (int h = 0; h < MAX_VIRTUAL; h++) DetachVirtualGamepad(h);
    lastPressed = GAMEPAD_BUTTON_UNKNOWN;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ready = false;
}

void plat::onGamepadEvent(const SDL_Event &e) {
    if (!ready) return;
    // For added events `which` is a device index, for removed ones an instance ID, hence the
    // different parameters of the two handlers.
    if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_CONTROLLERDEVICEADDED) onDeviceAdded(e.jdevice.which);
    else if (e.type == SDL_JOYDEVICEREMOVED) onDeviceRemoved(e.jdevice.which);
}

// Moves the press and release edges on by one step, so it belongs once per frame, after SDL's
// events have been pumped.
void plat::updateGamepads() {
    for (Pad &p : pads)
        if (p.joystick) readPad(p);
}

bool IsGamepadAvailable(int gamepad) { return padAt(gamepad) != nullptr; }

const char *GetGamepadName(int gamepad) {
    const Pad *p = padAt(gamepad);
    return p ? p->name : nullptr;
}

// Checks the pointer as well as the range, so callers can index down and before right after it.
// Raw pads fail here and are read through the IsJoystick functions.
static bool mappedButton(const Pad *p, int button) {
    return p && p->controller && button > GAMEPAD_BUTTON_UNKNOWN && button <= GAMEPAD_BUTTON_RIGHT_THUMB;
}

bool IsGamepadButtonPressed(int gamepad, int button) {
    const Pad *p = padAt(gamepad);
    return mappedButton(p, button) && p->down[button] && !p->before[button];
}

bool IsGamepadButtonDown(int gamepad, int button) {
    const Pad *p = padAt(gamepad);
    return mappedButton(p, button) && p->down[button];
}

bool IsGamepadButtonReleased(int gamepad, int button) {
    const Pad *p = padAt(gamepad);
    return mappedButton(p, button) && !p->down[button] && p->before[button];
}

// Also true for an absent pad, a raw one or an invalid button number.
bool IsGamepadButtonUp(int gamepad, int button) { return !IsGamepadButtonDown(gamepad, button); }

int GetGamepadButtonPressed(void) { return lastPressed; }

int GetGamepadAxisCount(int gamepad) {
    const Pad *p = padAt(gamepad);
    return p ? p->axisCount : 0;
}

float GetGamepadAxisMovement(int gamepad, int axis) {
    const Pad *p = padAt(gamepad);
    if (!p || axis < 0 || axis >= p->axisCount) return 0;
    return p->axis[axis];
}

// Each line of `mappings` is one SDL mapping; returns how many SDL took (raylib returns SDL's result).
int SetGamepadMappings(const char *mappings) {
    if (!mappings) return 0;
    int added = 0;
    const char *line = mappings;
    while (*line) {
        const char *end = std::strchr(line, '\n');
        const size_t n = end ? (size_t)(end - line) : std::strlen(line);
        char buffer[1024];
        // Blank lines are skipped, and so are lines of 1024 bytes or more, which would not fit
        // with their terminator.
        if (n > 0 && n < sizeof buffer) {
            std::memcpy(buffer, line, n);
            buffer[n] = 0;
            // SDL returns 1 for a new mapping and 0 for an updated one; both count as taken.
            if (SDL_GameControllerAddMapping(buffer) >= 0) added++;
            else TraceLog(LOG_WARNING, "INPUT: Gamepad mapping refused: %s", SDL_GetError());
        }
        // Steps over the newline if there is one; on the last line it lands on the terminator,
        // which ends the loop.
        line += end ? n + 1 : n;
    }
    for (const Pad &p : pads)  // raw joysticks the new mappings cover become controllers now
        if (p.joystick && !p.controller) onDeviceAdded(deviceIndexOf(p.id));
    return added;
}

bool IsGamepadMapped(int gamepad) {
    const Pad *p = padAt(gamepad);
    return p && p->controller;
}

int GetJoystickButtonCount(int gamepad) {
    const Pad *p = padAt(gamepad);
    return p && !p->controller ? p->buttonCount : 0;
}

bool IsJoystickButtonDown(int gamepad, int button) {
    const Pad *p = padAt(gamepad);
    return p && !p->controller && button >= 0 && button < p->buttonCount && p->down[button];
}

bool IsJoystickButtonPressed(int gamepad, int button) {
    // padAt cannot be null here, since the button test before it has already required an occupied
    // slot.
    return IsJoystickButtonDown(gamepad, button) && !padAt(gamepad)->before[button];
}

// Returns a handle for the virtual functions, or -1 when gamepads are unavailable, the table is
// full or SDL refuses.
int AttachVirtualGamepad(const char *name, bool mapped, int axes, int buttons) {
    if (!ready) return -1;
    int handle = 0;
    while (handle < MAX_VIRTUAL && virtuals[handle].joystick) handle++;
    if (handle == MAX_VIRTUAL) return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    desc.naxes = (Uint16)(mapped ? MAPPED_AXES : SDL_clamp(axes, 0, MAX_AXES));
    desc.nbuttons = (Uint16)(mapped ? MAPPED_BUTTONS : SDL_clamp(buttons, 0, MAX_BUTTONS));
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick *js = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!js) {
        TraceLog(LOG_WARNING, "INPUT: Virtual gamepad refused: %s", SDL_GetError());
        // The device may be attached even though opening it failed, so it is withdrawn again.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return -1;
    }
    virtuals[handle] = {js, SDL_JoystickInstanceID(js), mapped};
    // An untouched axis sits at its centre, which would read as a half-pulled trigger and so as a
    // pressed button.
    if (mapped)  // the standard layout rests with both triggers released
        for (int a = GAMEPAD_AXIS_LEFT_TRIGGER; a <= GAMEPAD_AXIS_RIGHT_TRIGGER; a++) SetVirtualGamepadAxis(handle, a, -1);
    return handle;
}

// A mapped device's axes and buttons are SDL's standard ones in SDL's order (its automatic mapping).
void SetVirtualGamepadAxis(int handle, int axis, float value) {
    const Virtual *v = virtualAt(handle);
    if (!v) return;
    // An axis outside raylib's six becomes -1 and is dropped below; an unmapped device takes the
    // number as it is.
    const int raw = v->mapped ? (axis >= 0 && axis < MAPPED_AXES ? (int)SDL_AXIS_OF[axis] : -1) : axis;
    if (raw >= 0) SDL_JoystickSetVirtualAxis(v->joystick, raw, rawAxis(value));
}

void SetVirtualGamepadButton(int handle, int button, bool down) {
    const Virtual *v = virtualAt(handle);
    if (!v) return;
    if (!v->mapped) {
        SDL_JoystickSetVirtualButton(v->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
        return;
    }
    // Triggers are axes on the device, so a press is a full pull and a release goes back to rest;
    // readMapped then turns that into the button state.
    if (button == GAMEPAD_BUTTON_LEFT_TRIGGER_2 || button == GAMEPAD_BUTTON_RIGHT_TRIGGER_2) {
        const int axis = button == GAMEPAD_BUTTON_LEFT_TRIGGER_2 ? GAMEPAD_AXIS_LEFT_TRIGGER : GAMEPAD_AXIS_RIGHT_TRIGGER;
        SetVirtualGamepadAxis(handle, axis, down ? 1.0f : -1.0f);
        return;
    }
    if (button <= GAMEPAD_BUTTON_UNKNOWN || button > GAMEPAD_BUTTON_RIGHT_THUMB) return;
    const SDL_GameControllerButton b = SDL_BUTTON_OF[button];
    if (b != SDL_CONTROLLER_BUTTON_INVALID && b < MAPPED_BUTTONS)
        SDL_JoystickSetVirtualButton(v->joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
}

void DetachVirtualGamepad(int handle) {
    Virtual *v = virtualAt(handle);
    if (!v) return;
    SDL_JoystickClose(v->joystick);
    // Looked up now because the index from attaching may have shifted. If the device is already
    // gone, just the table entry is cleared.
    const int index = deviceIndexOf(v->id);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    *v = Virtual{};
}
