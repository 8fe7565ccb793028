/*
 * Keeps the settings in the global S and moves them to and from a text file of key=value lines. S
 * starts with its defaults; loadSettings overwrites only the fields whose keys it meets, limiting
 * numbers to their ranges on the way, so a missing or partial file leaves the other fields as they
 * were. saveSettings writes the fields back through a temporary file. Reader and writer spell the
 * keys separately, so a new setting has to be added to both. readIni shares the file reading but
 * returns plain text pairs and leaves S alone.
 */
#include "data/settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/testmode.h"
#include "disk_sync.h"
#include "raylib.h"

static constexpr Settings defaultSettings() {
    Settings s;
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int i = 0; i < 2; i++) s.keys[a][i] = ACTIONS[a].defaultKey[i];
    for (int a = 0; a < ACTION_COUNT; a++) {
        s.pad[a] = PAD_DEFAULTS[a];
        s.joy[a] = JOY_DEFAULTS[a];
    }
    return s;
}

// constinit demands a value computed at compile time, so constructors of other globals can already
// read the defaults. The default tables must stay constant expressions for this to build.
constinit Settings S = defaultSettings();

void copyName(char *dst, std::string_view src, size_t n) {
    if (n == 0) return;
    memset(dst, 0, n);
    // One byte is kept for the terminating zero. If the text is cut, the cut moves back while the
    // first byte left out is a UTF-8 continuation byte, so no character is split: "abé" takes 4
    // bytes, and with n = 4 the cut goes from 3 to 2 and leaves "ab".
    size_t cut = std::min(src.size(), n - 1);
    if (cut < src.size())
        while (cut > 0 && ((unsigned char)src[cut] & 0xC0) == 0x80) cut--;
    memcpy(dst, src.data(), cut);
}

// atoi without its undefined overflow: out-of-range values saturate.
static int toInt(const char *s) {
    long v = strtol(s, nullptr, 10);
    return (int)std::clamp(v, (long)INT_MIN, (long)INT_MAX);
}

// Clamp that also turns NaN into the lower bound.
static float clampf(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// Codes that fail this test are stored as 0 by readKeyLine, so a file cannot bind Escape to an
// action.
static bool storableKey(int code) { return code >= 1 && code <= 511 && code != KEY_ESCAPE; }

static void readKeyLine(const char *actionId, const char *value) {
    int k1 = 0, k2 = 0;
    // A value without a leading number leaves both keys of the action unchanged. A single number
    // sets the first key and clears the second, since k2 stays 0.
    if (sscanf(value, "%d,%d", &k1, &k2) < 1) return;
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (strcmp(actionId, ACTIONS[a].id) != 0) continue;
        S.keys[a][0] = storableKey(k1) ? k1 : 0;
        S.keys[a][1] = storableKey(k2) ? k2 : 0;
    }
}

// "pad_<action>" and "joy_<action>": a binding in padBindText's form; anything else unbinds.
static void readPadLine(PadBind *table, const char *actionId, const char *value) {
    for (int a = 0; a < ACTION_COUNT; a++)
        if (strcmp(actionId, ACTIONS[a].id) == 0) table[a] = padBindFromText(value);
}

// One row per whole-number setting: readLine finds the key and stores the value through the member
// pointer, limited to lo..hi inclusive.
struct IntSetting {
    const char *key;
    int Settings::*field;
    int lo, hi;
};
struct BoolSetting {
    const char *key;
    bool Settings::*field;
};

static const IntSetting INT_SETTINGS[] = {
    {"plane", &Settings::plane, 0, 3}, {"tod", &Settings::tod, 0, 3},         {"quality", &Settings::quality, 0, 2},
    {"units", &Settings::units, 0, 2}, {"touch", &Settings::touch, 0, 2},     {"weather", &Settings::weather, 0, 2},
    {"fov", &Settings::fov, 55, 95},   {"volume", &Settings::volume, 0, 100}, {"uiscale", &Settings::uiscale, 0, 200},
};
static const BoolSetting BOOL_SETTINGS[] = {
    {"autolevel", &Settings::autolevel},  {"autotrim", &Settings::autotrim}, {"invert", &Settings::invert},
    {"shake", &Settings::shake},          {"help", &Settings::help},         {"fullscreen", &Settings::fullscreen},
    {"shadows", &Settings::shadows},      {"bloom", &Settings::bloom},       {"post", &Settings::post},
    {"pad_invert", &Settings::padInvert},
};

// Works inside the caller's buffer, which must be writable: zeros over the first "=" and the line
// end turn key and value into separate C strings. Keys must match exactly, blanks included; a line
// without "=" or with an unknown key changes nothing.
static void readLine(char *line) {
    char *eq = strchr(line, '=');
    if (!eq) return;
    *eq = 0;
    const char *key = line;
    char *value = eq + 1;
    size_t n = strlen(value);
    while (n > 0 && (value[n - 1] == '\r' || value[n - 1] == '\n')) value[--n] = 0;
    // Text that is no number counts as 0 and is then limited like any other value: "fov=abc" gives
    // 55, "fov=200" gives 95.
    const int number = toInt(value);
    for (const IntSetting &s : INT_SETTINGS)
        if (!strcmp(key, s.key)) S.*s.field = std::clamp(number, s.lo, s.hi);
    for (const BoolSetting &s : BOOL_SETTINGS)
        if (!strcmp(key, s.key)) S.*s.field = number != 0;
    // The order matters for "pad_deadzone": it has to come before the "pad_" prefix, which would
    // take "deadzone" for an action's id.
    if (!strcmp(key, "sens")) S.sens = clampf(std::strtof(value, nullptr), 0.4f, 2.0f);
    else if (!strcmp(key, "renderscale")) S.renderScale = clampf(std::strtof(value, nullptr), 0.5f, 1.0f);
    else if (!strcmp(key, "name")) {
        // An empty name keeps the current one, whereas an empty lastip or planefile clears its
        // field.
        if (n > 0) copyName(S.name, value, sizeof S.name);
    } else if (!strcmp(key, "lastip")) copyName(S.lastip, value, sizeof S.lastip);
    else if (!strcmp(key, "planefile")) storePlaneFile(value);
    else if (!strncmp(key, "key_", 4)) readKeyLine(key + 4, value);
    else if (!strcmp(key, "pad_deadzone")) S.padDeadzone = clampf(std::strtof(value, nullptr), 0.0f, 0.9f);
    else if (!strncmp(key, "pad_", 4)) readPadLine(S.pad, key + 4, value);
    else if (!strncmp(key, "joy_", 4)) readPadLine(S.joy, key + 4, value);
}

// The whole file, read through the platform (UTF-8 names on every system), without the byte-order
// mark Notepad may put before the first key; false when there is no such file.
static bool readWholeFile(const std::string &path, std::string &text) {
    if (!IsPathFile(path.c_str())) return false;
    int bytes = 0;
    unsigned char *data = LoadFileData(path.c_str(), &bytes);
    // data is null when nothing could be read; the text is then empty.
    text.assign(reinterpret_cast<const char *>(data), data ? size_t(bytes) : 0);
    UnloadFileData(data);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return true;
}

// Calls fn with every line of text, without its line feed, whatever its length.
template <typename Fn> static void forEachLine(std::string &text, Fn fn) {
    size_t start = 0;
    // The "<=" also yields the piece after the last line feed, so "a\n" gives "a" and an empty
    // line. Both callers skip empty lines because they have no "=".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        fn(line);
        start = end + 1;
    }
}

bool loadSettings(const std::string &path) {
    std::string text;
    if (!readWholeFile(path, text)) return false;
    // Each line is a copy of its own, so the zeros readLine writes do not reach text.
    forEachLine(text, [](std::string &line) { readLine(line.data()); });
    return true;
}

bool storePlaneFile(std::string_view file) {
    // A name that is too long empties the field instead of being cut, because a shortened path
    // would name another file.
    if (file.size() > PLANEFILE_BYTES) {
        S.planefile[0] = 0;
        return false;
    }
    copyName(S.planefile, file, sizeof S.planefile);
    return true;
}

// Stops writing at the first failure. The final fflush hands stdio's buffer to the system, so that
// late write errors show in the result and SyncFileToDisk has the whole text to work on.
static bool writeSettings(FILE *f) {
    bool ok = fprintf(f,
                      "plane=%d\nquality=%d\ntod=%d\nweather=%d\nfov=%d\nsens=%.2f\nautolevel=%d\n"
                      "autotrim=%d\ninvert=%d\nshake=%d\nhelp=%d\nfullscreen=%d\nvolume=%d\nunits=%d\n"
                      "name=%s\nlastip=%s\nplanefile=%s\n",
                      S.plane, S.quality, S.tod, S.weather, S.fov, S.sens, S.autolevel, S.autotrim, S.invert, S.shake,
                      S.help, S.fullscreen, S.volume, S.units, S.name, S.lastip, S.planefile) >= 0;
    ok = ok && fprintf(f, "shadows=%d\nbloom=%d\npost=%d\ntouch=%d\n", S.shadows, S.bloom, S.post, S.touch) >= 0;
    ok = ok && fprintf(f, "uiscale=%d\n", S.uiscale) >= 0;
    ok = ok && fprintf(f, "renderscale=%.2f\n", S.renderScale) >= 0;
    for (int a = 0; a < ACTION_COUNT && ok; a++)
        ok = fprintf(f, "key_%s=%d,%d\n", ACTIONS[a].id, S.keys[a][0], S.keys[a][1]) >= 0;
    ok = ok && fprintf(f, "pad_deadzone=%.2f\npad_invert=%d\n", S.padDeadzone, S.padInvert) >= 0;
    for (int a = 0; a < ACTION_COUNT && ok; a++)
        ok = fprintf(f, "pad_%s=%s\njoy_%s=%s\n", ACTIONS[a].id, padBindText(S.pad[a]).c_str(), ACTIONS[a].id,
                     padBindText(S.joy[a]).c_str()) >= 0;
    return ok && fflush(f) == 0;
}

// The new text goes to a temporary file beside settings.ini, which replaces it only once the
// whole file is on disk, so a crash or a full disk never leaves a truncated settings file.
void saveSettings(const std::string &path) {
    if (g_testMode) return;
    const std::string tmp = path + ".tmp";
    FILE *f = fopen(tmp.c_str(), "wb");
    if (!f) return;
    bool ok = writeSettings(f) && SyncFileToDisk(f);
    // fclose stands first so that it runs even after a failed write; its own failure also prevents
    // the rename.
    ok = (fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    // After any failure only the temporary file is removed, and the previous settings file stays
    // in place.
    if (!ok || ec) std::filesystem::remove(tmp, ec);
}

static std::string trimmed(const std::string &s) {
    size_t end = s.size();
    while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) end--;
    size_t begin = 0;
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) begin++;
    return s.substr(begin, end - begin);
}

std::map<std::string, std::string> readIni(const std::string &path) {
    std::map<std::string, std::string> out;
    std::string text;
    if (!readWholeFile(path, text)) return out;
    forEachLine(text, [&](std::string &line) {
        const size_t eq = line.find('=');
        // Skips lines without "=" such as section headers, so the keys of all sections share one
        // map, and lines with a ";" before the "=". Without a ";" find returns npos, which is
        // never less than eq.
        if (eq == std::string::npos || line.find(';') < eq) return;
        std::string value = trimmed(line.substr(eq + 1));
        // Quotes protect semicolons and outer blanks: "a;b" in quotes followed by ; note gives
        // a;b, while the same text without quotes gives a.
        const size_t close = value.rfind('"');
        if (value.size() >= 2 && value[0] == '"' && close > 0) value = value.substr(1, close - 1);
        else value = trimmed(value.substr(0, value.find(';')));
        // A key that appears again replaces the earlier value.
        out[trimmed(line.substr(0, eq))] = value;
    });
    return out;
}
