/*
 * Checks how settings are read from and written to an ini file, how names are copied into
 * fixed-size fields, and how the looser ini reader builds its map. Most tests write raw text to a
 * file, load it into the shared global S and compare S with literals or with DEFAULTS; the save
 * tests go the other way and compare bytes on disk. Because S and g_testMode are global, the
 * fixture resets them around each test, and a test that loads twice has to reset S itself if the
 * second load must start from defaults. Some save tests block the ".tmp" file to show that the old
 * settings survive a failed save.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/testmode.h"
#include "data/settings.h"

namespace {

namespace fs = std::filesystem;

// Copied during static initialisation, before main runs the tests. Later resets and the
// "unchanged" checks compare against this copy, so nothing may modify it.
const Settings DEFAULTS = S;  // S before any test touched it

// Binary mode keeps "\r\n" and every other byte as stored, which the exact format test depends on.
// A missing file and an empty one both come back as "", so use fs::exists where the difference
// matters.
std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces the whole file. The stream closes when the function returns, so the text is flushed
// before a loader opens the same path.
void spit(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// Compares field by field with EXPECT, so one run reports every difference instead of stopping at
// the first. Floats are compared exactly. A field missing from this list is not compared, so a new
// setting needs its own line here.
void expectSameSettings(const Settings &a, const Settings &b) {
    EXPECT_EQ(a.plane, b.plane);
    EXPECT_EQ(a.quality, b.quality);
    EXPECT_EQ(a.tod, b.tod);
    EXPECT_EQ(a.weather, b.weather);
    EXPECT_EQ(a.fov, b.fov);
    EXPECT_EQ(a.sens, b.sens);
    EXPECT_EQ(a.renderScale, b.renderScale);
    EXPECT_EQ(a.autolevel, b.autolevel);
    EXPECT_EQ(a.autotrim, b.autotrim);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.shake, b.shake);
    EXPECT_EQ(a.help, b.help);
    EXPECT_EQ(a.fullscreen, b.fullscreen);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.bloom, b.bloom);
    EXPECT_EQ(a.post, b.post);
    EXPECT_EQ(a.touch, b.touch);
    EXPECT_EQ(a.volume, b.volume);
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.uiscale, b.uiscale);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.lastip, b.lastip);
    EXPECT_STREQ(a.planefile, b.planefile);
    // The action id is streamed into the message because a bare index would not tell which binding
    // differs.
    for (int i = 0; i < ACTION_COUNT; i++) {
        EXPECT_EQ(a.keys[i][0], b.keys[i][0]) << ACTIONS[i].id;
        EXPECT_EQ(a.keys[i][1], b.keys[i][1]) << ACTIONS[i].id;
        EXPECT_EQ(a.pad[i], b.pad[i]) << ACTIONS[i].id;
        EXPECT_EQ(a.joy[i], b.joy[i]) << ACTIONS[i].id;
    }
    EXPECT_EQ(a.padDeadzone, b.padDeadzone);
    EXPECT_EQ(a.padInvert, b.padInvert);
}

// Every test works on its own file, so tests may run side by side in one folder.
class SettingsFile : public ::testing::Test {
protected:
    std::string path;
    void SetUp() override {
        S = DEFAULTS;
        g_testMode = false;
        path = std::string("settings_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::error_code ec;
        // The error_code overload reports trouble through ec instead of throwing. remove_all is
        // needed rather than remove because one test puts a folder under the ".tmp" name, and an
        // aborted run may leave it there.
        fs::remove_all(path, ec);
        fs::remove_all(path + ".tmp", ec);
    }
    // Restores only the globals. The ini file stays on disk for inspection until the next SetUp
    // with the same test name deletes it.
    void TearDown() override {
        S = DEFAULTS;
        g_testMode = false;
    }
    // Does not reset S first: keys absent from the text keep whatever value S had before the call,
    // so a second load in one test builds on the first.
    void load(const std::string &text) {
        spit(path, text);
        loadSettings(path);
    }
};

TEST_F(SettingsFile, DefaultsBeforeAnyFile) {
    EXPECT_EQ(S.plane, 0);
    EXPECT_EQ(S.quality, 2);
    EXPECT_EQ(S.tod, 1);
    EXPECT_EQ(S.fov, 70);
    EXPECT_EQ(S.sens, 1.0f);
    EXPECT_TRUE(S.autolevel && S.autotrim && S.shake && S.help && S.shadows && S.bloom && S.post);
    EXPECT_FALSE(S.invert || S.fullscreen);
    EXPECT_EQ(S.volume, 70);
    EXPECT_STREQ(S.name, "Пилот");
    EXPECT_STREQ(S.lastip, "");
    for (int i = 0; i < ACTION_COUNT; i++)
        for (int k = 0; k < 2; k++) EXPECT_EQ(S.keys[i][k], ACTIONS[i].defaultKey[k]);
    EXPECT_EQ(S.pad[fire], padButton(GAMEPAD_BUTTON_RIGHT_FACE_DOWN));
    EXPECT_EQ(S.pad[thrup], padAxis(GAMEPAD_AXIS_RIGHT_TRIGGER, 1));
    // A lever bound in its negative direction; the same binding appears as "t2-" in the saved
    // file.
    EXPECT_EQ(S.joy[thrup], (PadBind{PAD_LEVER, 2, -1}));
    EXPECT_EQ(S.padDeadzone, 0.15f);
    EXPECT_FALSE(S.padInvert);
}

TEST_F(SettingsFile, MissingFileKeepsEveryDefault) {
    // The return value tells a missing file from a present one, even when the present one holds no
    // lines, as the empty file below shows.
    EXPECT_FALSE(loadSettings(path)) << "a missing file is the first start";
    expectSameSettings(S, DEFAULTS);
    spit(path, "");
    EXPECT_TRUE(loadSettings(path)) << "an empty file still exists";
}

TEST_F(SettingsFile, OnlyFovChangesFromAFovLine) {
    // 200 lies above the range and is pulled down to the upper limit 95 rather than ignored.
    // Comparing the whole record then proves that no other field moved.
    load("fov=200\n");
    Settings expected = DEFAULTS;
    expected.fov = 95;
    expectSameSettings(S, expected);
}

// One table row: the text to load and a predicate on the result. The predicate is a plain function
// pointer, so the lambdas cannot capture; they may still use DEFAULTS because it has static
// storage.
struct LineCase {
    const char *text;
    bool (*check)(const Settings &);
};

// Numbers out of range move to the nearest limit: sens=0.1 gives 0.4 and sens=9 gives 2.0. Text
// that is no number counts as 0 before the limit applies, so sens=abc also gives 0.4, and nan
// lands on the lower limit. Keys must match exactly, with no spaces and the right case, and a
// repeated key takes the last value. An empty name keeps the default, while an empty lastip clears
// the field. A key pair whose first code is unreadable, such as "x,70", leaves the old pair alone,
// but an unacceptable code such as 512 becomes 0.
const LineCase LINE_CASES[] = {
    {"sens=0.1\n", [](const Settings &s) { return s.sens == 0.4f; }},
    {"sens=abc\n", [](const Settings &s) { return s.sens == 0.4f; }},
    {"sens=1.7\n", [](const Settings &s) { return s.sens == 1.7f; }},
    {"sens=9\n", [](const Settings &s) { return s.sens == 2.0f; }},
    {"sens=nan\n", [](const Settings &s) { return s.sens == 0.4f; }},
    {"sens=inf\n", [](const Settings &s) { return s.sens == 2.0f; }},
    {"renderscale=0.75\n", [](const Settings &s) { return s.renderScale == 0.75f; }},
    {"renderscale=0.1\n", [](const Settings &s) { return s.renderScale == 0.5f; }},
    {"renderscale=3\n", [](const Settings &s) { return s.renderScale == 1.0f; }},
    {"renderscale=nan\n", [](const Settings &s) { return s.renderScale == 0.5f; }},
    {"volume=-5\n", [](const Settings &s) { return s.volume == 0; }},
    {"volume=250\n", [](const Settings &s) { return s.volume == 100; }},
    {"fov=-5\n", [](const Settings &s) { return s.fov == 55; }},
    {"fov=99999999999999999999\n", [](const Settings &s) { return s.fov == 95; }},
    {"plane=9\n", [](const Settings &s) { return s.plane == 3; }},
    {"plane=-1\n", [](const Settings &s) { return s.plane == 0; }},
    {"tod=3\n", [](const Settings &s) { return s.tod == 3; }},
    {"quality=7\n", [](const Settings &s) { return s.quality == 2; }},
    {"touch=5\nunits=5\nweather=5\n", [](const Settings &s) { return s.touch == 2 && s.units == 2 && s.weather == 2; }},
    {"invert=-1\nhelp=0\nbloom=abc\n", [](const Settings &s) { return s.invert && !s.help && !s.bloom; }},
    {"plane = 2\n", [](const Settings &s) { return s.plane == 0; }},
    {"Plane=2\n", [](const Settings &s) { return s.plane == 0; }},
    {"plane 2\n", [](const Settings &s) { return s.plane == 0; }},
    {"plane=1\nplane=2\n", [](const Settings &s) { return s.plane == 2; }},
    {"name=\n", [](const Settings &s) { return std::strcmp(s.name, "Пилот") == 0; }},
    {"name=Ас\n", [](const Settings &s) { return std::strcmp(s.name, "Ас") == 0; }},
    {"name= Ас \n", [](const Settings &s) { return std::strcmp(s.name, " Ас ") == 0; }},
    {"lastip=10.0.0.1:4000\nlastip=\n", [](const Settings &s) { return s.lastip[0] == 0; }},
    {"key_fire=32\n", [](const Settings &s) { return s.keys[fire][0] == 32 && s.keys[fire][1] == 0; }},
    {"key_fire=256,70\n", [](const Settings &s) { return s.keys[fire][0] == 0 && s.keys[fire][1] == 70; }},
    {"key_fire=\n", [](const Settings &s) { return s.keys[fire][0] == 32 && s.keys[fire][1] == 0; }},
    {"key_fire=x,70\n", [](const Settings &s) { return s.keys[fire][0] == 32 && s.keys[fire][1] == 0; }},
    {"key_pitchdown=512,-4\n",
     [](const Settings &s) { return s.keys[pitchdown][0] == 0 && s.keys[pitchdown][1] == 0; }},
    {"key_pitchdown=511,1\n",
     [](const Settings &s) { return s.keys[pitchdown][0] == 511 && s.keys[pitchdown][1] == 1; }},
    {"key_nosuch=1,2\nkey_=3,4\n",
     [](const Settings &s) { return std::memcmp(s.keys, DEFAULTS.keys, sizeof s.keys) == 0; }},
    {"key_coords=65,66\n", [](const Settings &s) { return s.keys[coords][0] == 65 && s.keys[coords][1] == 66; }},
    {"pad_fire=b12\njoy_fire=b31\n",
     [](const Settings &s) { return s.pad[fire] == padButton(12) && s.joy[fire] == padButton(31); }},
    {"pad_pitchup=a3-\njoy_thrup=t1+\n",
     [](const Settings &s) {
         // "a3-" is axis 3 pushed negative and "t1+" is lever 1 pushed positive; the trailing sign
         // becomes the direction, -1 or 1.
         return s.pad[pitchup] == padAxis(3, -1) && s.joy[thrup] == PadBind{PAD_LEVER, 1, 1};
     }},
    {"pad_fire=-\n", [](const Settings &s) { return s.pad[fire].kind == PAD_NONE; }},
    {"pad_fire=b32\npad_bomb=a8+\npad_gear=a1\npad_camera=x1\npad_brake=b-1\n",
     [](const Settings &s) {
         // A malformed binding clears the action instead of keeping its default. The rows cover a
         // button past 31, an axis past 7, an axis without a sign, an unknown letter and a
         // negative number.
         return s.pad[fire].kind == PAD_NONE && s.pad[bomb].kind == PAD_NONE && s.pad[gear].kind == PAD_NONE &&
                s.pad[camera].kind == PAD_NONE && s.pad[brake].kind == PAD_NONE;
     }},
    {"pad_nosuch=b1\npad_=b2\njoy_=b3\n",
     [](const Settings &s) {
         // Unknown and empty ids must not touch either table, so both are compared in full with
         // the defaults.
         return std::equal(s.pad, s.pad + ACTION_COUNT, DEFAULTS.pad) &&
                std::equal(s.joy, s.joy + ACTION_COUNT, DEFAULTS.joy);
     }},
    {"pad_deadzone=0.3\npad_invert=1\n", [](const Settings &s) { return s.padDeadzone == 0.3f && s.padInvert; }},
    {"pad_deadzone=5\n", [](const Settings &s) { return s.padDeadzone == 0.9f; }},
    {"pad_deadzone=nan\n", [](const Settings &s) { return s.padDeadzone == 0.0f; }},
    {"uiscale=150\n", [](const Settings &s) { return s.uiscale == 150; }},
    {"uiscale=900\n", [](const Settings &s) { return s.uiscale == 200; }},
    {"uiscale=-3\n", [](const Settings &s) { return s.uiscale == 0; }},
    {"fov=80\n", [](const Settings &s) { return s.uiscale == 0; }},  // a file from before the key: automatic
};

TEST_F(SettingsFile, EachLineFollowsItsReadingRule) {
    for (const LineCase &c : LINE_CASES) {
        // SetUp runs once for the whole table, so each row needs its own reset; otherwise a row
        // expecting a default would see a value left by an earlier row.
        S = DEFAULTS;
        load(c.text);
        EXPECT_TRUE(c.check(S)) << c.text;
    }
}

TEST_F(SettingsFile, WindowsLineEndsReadLikeUnixOnes) {
    const std::string lines[] = {"plane=2",   "name=Сокол",     "lastip=192.168.1.5",
                                 "sens=1.25", "key_gear=71,72", "planefile=jet.glb"};
    std::string lf, crlf;
    for (const std::string &l : lines) {
        lf += l + "\n";
        crlf += l + "\r\n";
    }
    load(lf);
    Settings fromLf = S;
    // Without this reset a CRLF line that was not read would still show the value from the LF
    // load, and the comparison would pass.
    S = DEFAULTS;
    load(crlf);
    expectSameSettings(S, fromLf);
    // Two loads that fail in the same way would still match each other, so literal values are
    // checked as well.
    EXPECT_STREQ(S.name, "Сокол");
    EXPECT_STREQ(S.planefile, "jet.glb");
    EXPECT_EQ(S.keys[gear][1], 72);
}

// Notepad may save settings.ini with a UTF-8 byte-order mark before the first key.
TEST_F(SettingsFile, ByteOrderMarkBeforeTheFirstLineIsSkipped) {
    load("\xEF\xBB\xBF"
         "plane=2\nname=Сокол\n");
    EXPECT_EQ(S.plane, 2);
    EXPECT_STREQ(S.name, "Сокол");
}

TEST_F(SettingsFile, LongNamesAreCutToThirtyBytes) {
    load("name=" + std::string(40, 'n') + "\nlastip=" + std::string(70, '1') + "\n");
    // The limits are counted in bytes without the terminator: 40 letters shrink to 30 and 70
    // digits to 60.
    EXPECT_EQ(std::string(S.name), std::string(30, 'n'));
    EXPECT_EQ(std::string(S.lastip), std::string(60, '1'));
    // A cut inside a two-byte letter keeps whole letters only.
    load("name=n" + std::string("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ") + "\n");
    // One byte for "n" plus 14 two-byte letters makes 29; a fifteenth would need 31, one more than
    // the limit, so the last byte stays unused.
    EXPECT_EQ(std::string(S.name), "n" + std::string("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"));
}

TEST_F(SettingsFile, LongLinesAreReadWholeAndTheirTailsAreNoKeys) {
    // With a 256-byte line buffer the tail "fov=60" of this address would be read as a key.
    load("lastip=" + std::string(248, 'a') + "fov=60\nplane=2\n");
    // "lastip=" and 248 letters make 255 bytes, exactly what a 256-byte buffer holds beside its
    // terminator, so "fov=60" would begin the next chunk.
    EXPECT_EQ(S.fov, 70);
    EXPECT_EQ(std::string(S.lastip), std::string(60, 'a'));
    EXPECT_EQ(S.plane, 2);
    const std::string file = std::string(251, 'p') + ".glb";
    load("planefile=" + file + "\n");
    EXPECT_EQ(std::string(S.planefile), file) << "a 255-byte file name survives";
    // The previous load left a valid name in S, so the empty result shows that refusing a name
    // also clears the old one. The plane line after it proves that reading goes on.
    load("planefile=" + std::string(300, 'p') + "\nplane=3\n");
    EXPECT_STREQ(S.planefile, "") << "a name the field cannot hold is refused, not cut";
    EXPECT_EQ(S.plane, 3);
}

TEST_F(SettingsFile, PlaneFileNamesThatDoNotFitAreRefused) {
    // 251 letters plus ".obj" make 255 bytes, the longest name the field takes; the 256-byte name
    // below is the shortest one refused.
    const std::string fits = std::string(251, 'p') + ".obj";
    EXPECT_TRUE(storePlaneFile(fits));
    saveSettings(path);
    S = DEFAULTS;
    loadSettings(path);
    EXPECT_EQ(std::string(S.planefile), fits);
    // The load above has just put a good name back, so this also shows that a refused store
    // empties the field instead of keeping the earlier choice.
    EXPECT_FALSE(storePlaneFile(std::string(256, 'q')));
    EXPECT_STREQ(S.planefile, "");
}

TEST_F(SettingsFile, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
    // A \x escape swallows every hex digit that follows. "p" is not one, so the mark stays three
    // bytes, but a first key starting with a to f would need the literal split in two.
    load("\xEF\xBB\xBFplane=2\r\nfov=80\r\n");
    EXPECT_EQ(S.plane, 2);
    EXPECT_EQ(S.fov, 80);
}

TEST_F(SettingsFile, SavedFileHasTheExactFormat) {
    // S still equals DEFAULTS here, so the expected text can be built from literals and the
    // default binding tables. Order, decimals and line ends all count, because the whole file is
    // compared.
    saveSettings(path);
    std::string expected =
        "plane=0\nquality=2\ntod=1\nweather=0\nfov=70\nsens=1.00\nautolevel=1\nautotrim=1\ninvert=0\n"
        "shake=1\nhelp=1\nfullscreen=0\nvolume=70\nunits=0\nname=Пилот\nlastip=\nplanefile=\n"
        "shadows=1\nbloom=1\npost=1\ntouch=0\nuiscale=0\nrenderscale=1.00\n";
    for (int i = 0; i < ACTION_COUNT; i++)
        expected += std::string("key_") + ACTIONS[i].id + "=" + std::to_string(ACTIONS[i].defaultKey[0]) + "," +
                    std::to_string(ACTIONS[i].defaultKey[1]) + "\n";
    expected += "pad_deadzone=0.15\npad_invert=0\n";
    for (int i = 0; i < ACTION_COUNT; i++)
        expected += std::string("pad_") + ACTIONS[i].id + "=" + padBindText(PAD_DEFAULTS[i]) + "\njoy_" +
                    ACTIONS[i].id + "=" + padBindText(JOY_DEFAULTS[i]) + "\n";
    EXPECT_EQ(slurp(path), expected);
    // The expected text above calls padBindText itself, so an error in that function would cancel
    // out. These literals pin the written forms of buttons, axes, levers and an empty binding.
    EXPECT_NE(slurp(path).find("pad_pitchdown=a1-\njoy_pitchdown=a1-\n"), std::string::npos);
    EXPECT_NE(slurp(path).find("pad_fire=b7\njoy_fire=b0\n"), std::string::npos);
    EXPECT_NE(slurp(path).find("pad_thrup=a5+\njoy_thrup=t2-\n"), std::string::npos);
    EXPECT_NE(slurp(path).find("pad_help=-\n"), std::string::npos);
    EXPECT_NE(slurp(path).find("key_pitchdown=87,265\n"), std::string::npos);
}

// Each scalar set here differs from its default, so a field that is not written, or not read back,
// returns as the default and fails the comparison.
TEST_F(SettingsFile, WriteThenReadGivesTheSameRecord) {
    S.plane = 3, S.quality = 0, S.tod = 2, S.weather = 1, S.fov = 88, S.sens = 1.234f;
    S.autolevel = false, S.autotrim = false, S.invert = true, S.shake = false, S.help = false;
    S.fullscreen = true, S.shadows = false, S.bloom = false, S.post = false, S.touch = 1;
    S.volume = 0, S.units = 2, S.uiscale = 175, S.renderScale = 0.65f;
    copyName(S.name, "Гроза", sizeof S.name);
    copyName(S.lastip, "192.168.1.5:4000", sizeof S.lastip);
    copyName(S.planefile, "my plane.glb", sizeof S.planefile);
    for (int i = 0; i < ACTION_COUNT; i++) S.keys[i][0] = 300 + i, S.keys[i][1] = i % 3 ? 0 : 44 + i;
    // Bindings must be ones the reader accepts: buttons 0 to 31 and axes or levers 0 to 7. The
    // button numbers come from i, so this works for up to 32 actions; at i = 32 the joystick
    // button would be -1.
    for (int i = 0; i < ACTION_COUNT; i++) {
        S.pad[i] = i % 3 == 0 ? padButton(i) : (i % 3 == 1 ? padAxis(i % 8, -1) : PadBind{});
        S.joy[i] = i % 2 ? PadBind{PAD_LEVER, (signed char)(i % 8), 1} : padButton(31 - i);
    }
    S.padDeadzone = 0.42f, S.padInvert = true;
    Settings written = S;
    saveSettings(path);
    S = DEFAULTS;
    loadSettings(path);
    // 1.234 is stored as "1.23". The other floats have two decimals at most, so their text reads
    // back as the same float and exact comparison holds for them.
    written.sens = 1.23f;  // two decimals on disk
    expectSameSettings(S, written);
}

TEST_F(SettingsFile, NothingIsSavedInTestMode) {
    g_testMode = true;
    saveSettings(path);
    EXPECT_FALSE(fs::exists(path));
    // The first half shows that no file is created; this half shows that an existing one is not
    // overwritten either.
    spit(path, "plane=1\n");
    S.plane = 3;
    saveSettings(path);
    EXPECT_EQ(slurp(path), "plane=1\n");
}

TEST_F(SettingsFile, SaveLeavesNoTemporaryBehind) {
    spit(path, "plane=1\n");
    S.plane = 2;
    saveSettings(path);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    S = DEFAULTS;
    loadSettings(path);
    EXPECT_EQ(S.plane, 2);
}

TEST_F(SettingsFile, OldFileSurvivesWhenTheTemporaryCannotBeCreated) {
    spit(path, "plane=1\nfov=60\n");
    // Makes opening the temporary fail, so the save has to give up before it touches the real
    // file.
    fs::create_directory(path + ".tmp");  // the temporary's name is taken by a folder
    S.plane = 3;
    saveSettings(path);
    EXPECT_EQ(slurp(path), "plane=1\nfov=60\n");
    EXPECT_TRUE(fs::is_directory(path + ".tmp"));
    fs::remove(path + ".tmp");
}

#ifdef __linux__
TEST_F(SettingsFile, OldFileSurvivesADiskThatFillsUpDuringTheSave) {
    spit(path, "plane=1\nfov=60\n");
    // Opening succeeds here and only the writing fails, so the save must notice errors after the
    // open and must not put the temporary in place of the old file.
    fs::create_symlink("/dev/full", path + ".tmp");  // every write to the temporary fails: ENOSPC
    S.plane = 3;
    saveSettings(path);
    // symlink_status does not follow links. If the save had renamed the temporary over the
    // settings, path would now be a link to the device and not a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(slurp(path), "plane=1\nfov=60\n");
    std::error_code ec;
    // The save may already have removed the link, hence the error_code. Removing it deletes the
    // link, not the device.
    fs::remove(path + ".tmp", ec);
}
#endif

TEST_F(SettingsFile, UnwritableFolderIsSkippedSilently) {
    S.plane = 3;
    // The save must neither create the missing folder nor throw, and the values in memory stay as
    // they were.
    saveSettings("no_such_folder/settings.ini");
    EXPECT_FALSE(fs::exists("no_such_folder"));
    EXPECT_EQ(S.plane, 3);
}

TEST(CopyName, CutsOnCharacterBoundaries) {
    // n is the full field size including the terminator, so n - 1 bytes are left for text: with n
    // = 10, nine bytes hold four two-byte letters and one byte goes unused.
    struct Case {
        const char *src;
        size_t n;
        const char *expected;
    };
    const Case cases[] = {
        {"Пилот", 6, "Пи"},      // 5 bytes allowed, the cut would split "л"
        {"Пилот", 5, "Пи"},      // 4 bytes allowed: exactly two letters
        {"Пилот", 11, "Пилот"},  // fits with its terminator
        {"Пилот", 10, "Пило"},  {"Pilot", 4, "Pil"}, {"Pilot", 1, ""}, {"", 8, ""},
        {"a€b", 3, "a"},                        // three-byte character dropped whole
        {"a€b", 5, "a€"},       {"😀x", 4, ""},  // four-byte character dropped whole
    };
    for (const Case &c : cases) {
        char field[16];
        // A non-zero fill makes bytes that copyName never wrote visible. The buffer has 16 bytes,
        // so n must stay below 16 for the guard byte at field[n] to exist.
        std::memset(field, 0x5A, sizeof field);
        copyName(field, c.src, c.n);
        EXPECT_STREQ(field, c.expected) << c.src << " into " << c.n;
        // The rest of the field must be zeroed up to n, not just ended with a single terminator.
        for (size_t i = std::strlen(c.expected); i < c.n; i++) EXPECT_EQ(field[i], 0) << "byte " << i;
        EXPECT_EQ(field[c.n], 0x5A) << "wrote past the field";
    }
}

TEST(CopyName, TakesStdStringsWithTheirFullLength) {
    char field[24];
    copyName(field, std::string("jet.glb"), sizeof field);
    EXPECT_STREQ(field, "jet.glb");
}

// Reuses the fixture for its path and clean-up; these tests look at the map from readIni, which is
// more lenient than the settings reader about spaces and comments.
class IniFile : public SettingsFile {};

TEST_F(IniFile, CommentsAndSpacesAreStripped) {
    spit(path, "scale = 2.5 ; metres\n\tname\t=  Як-52 \r\n; whole comment = 1\nnoequals\nzup=1;x\nScale=3\nempty=\n");
    std::map<std::string, std::string> m = readIni(path);
    EXPECT_EQ(m["scale"], "2.5");
    EXPECT_EQ(m["name"], "Як-52");
    EXPECT_EQ(m["zup"], "1");
    EXPECT_EQ(m["Scale"], "3");
    // count has to come before the lookup below, because operator[] would create a missing key
    // with the same empty value.
    EXPECT_EQ(m.count("empty"), 1u);
    EXPECT_EQ(m["empty"], "");
    // The five keys are scale, name, zup, Scale and empty; the comment line and the line without
    // "=" add none. Lookups of absent names would insert them, so the size also catches those.
    EXPECT_EQ(m.size(), 5u);
}

TEST_F(IniFile, LaterKeyWinsAndLastLineNeedsNoLineFeed) {
    spit(path, "base=1\nbase=2\nflip=1");
    std::map<std::string, std::string> m = readIni(path);
    EXPECT_EQ(m["base"], "2");
    EXPECT_EQ(m["flip"], "1");
}

TEST_F(IniFile, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
    spit(path, "\xEF\xBB\xBFname=Як\r\nbase=1\r\n");
    std::map<std::string, std::string> m = readIni(path);
    EXPECT_EQ(m["name"], "Як");
    EXPECT_EQ(m["base"], "1");
    // Were the mark kept as part of the first key, the lookup of "name" would insert a second
    // entry and the size would be 3.
    EXPECT_EQ(m.size(), 2u);
}

TEST_F(IniFile, MissingFileGivesAnEmptyMap) { EXPECT_TRUE(readIni(path).empty()); }

}  // namespace
