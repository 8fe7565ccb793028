// Key rebinding on the key page: what a key pressed while a slot waits does to the bindings,
// the note it leaves and whether the settings must be saved; the reset to the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "data/settings.h"
#include "flight/controls.h"
#include "ui/settings_screen.h"

namespace {

using Bindings = std::vector<std::pair<int, int>>;  // (slot = 2·action + column, key code)

// Writes the table directly instead of calling resetKeyBindings, which is itself under test and
// also changes bindWait and keysNote. Tests can therefore rebuild the keys without disturbing the
// wait or the note.
void defaultKeys() {
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int c = 0; c < 2; c++) S.keys[a][c] = ACTIONS[a].defaultKey[c];
}

// Undoes slot(): slot 7 is action 3, column 1. It returns a reference so that the case tables can
// write through it. There is no range check, so the slot must be from 0 to 2·ACTION_COUNT - 1.
int &slotKey(int slot) { return S.keys[slot / 2][slot % 2]; }

// Column 0 is the primary key and 1 the secondary; action 3 with column 1 gives 7. Any other
// column would land in a neighbouring action.
int slot(Action a, int column) { return 2 * a + column; }

// Both lists hold only differences from the defaults, and "after" is laid over "before". A key
// that "before" adds and the rebinding removes must therefore appear in "after" with code 0, which
// means unbound.
struct BindCase {
    const char *name;
    Bindings before;   // changes to the defaults before the key arrives
    int waiting;       // bindWait
    int key;           // the pressed key
    Bindings after;    // changes to the defaults expected afterwards
    std::string note;  // expected keysNote
    // True does not always mean that a binding changed: pressing the key already held by the slot
    // also gives true, while Escape gives false.
    bool save;         // expected result of takeWaitingKey
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BindCase &c, std::ostream *os) { *os << c.name; }

// A taken key leaves its old slot at 0, even when that slot is the other column of the same
// action. With several holders all are cleared but the note names one, here mute, which is not the
// last in the "before" list. The unnamed-key case builds its text with keyName, so it checks the
// sentence and not the spelling of the key.
const BindCase BIND_CASES[] = {
    {"SpaceToBrakeTakesItFromFire",
     {},
     slot(brake, 0),
     KEY_SPACE,
     {{slot(brake, 0), KEY_SPACE}, {slot(fire, 0), 0}},
     "Клавиша Пробел снята с действия «Огонь»",
     true},
    {"KeyAlreadyInTheWaitingSlotChangesNothing", {}, slot(fire, 0), KEY_SPACE, {}, "", true},
    {"OtherColumnOfTheSameActionLosesTheKey",
     {},
     slot(fire, 1),
     KEY_SPACE,
     {{slot(fire, 1), KEY_SPACE}, {slot(fire, 0), 0}},
     "Клавиша Пробел снята с действия «Огонь»",
     true},
    {"FreeKeyLeavesNoNote", {}, slot(yawleft, 1), KEY_Z, {{slot(yawleft, 1), KEY_Z}}, "", true},
    {"EscapeCancelsAndKeepsTheBinding", {}, slot(fire, 1), KEY_ESCAPE, {}, "", false},
    {"EscapeKeepsAnExistingKey", {}, slot(pitchdown, 0), KEY_ESCAPE, {}, "", false},
    {"BackspaceUnbinds", {}, slot(pitchdown, 1), KEY_BACKSPACE, {{slot(pitchdown, 1), 0}}, "", true},
    {"SeveralHoldersAllClearedLastOneNamed",
     {{slot(pitchup, 1), KEY_T}, {slot(mute, 1), KEY_T}, {slot(yawleft, 1), KEY_T}},
     slot(gear, 0),
     KEY_T,
     {{slot(gear, 0), KEY_T}, {slot(pitchup, 1), 0}, {slot(mute, 1), 0}, {slot(yawleft, 1), 0}},
     "Клавиша T снята с действия «Звук вкл/выкл»",
     true},
    {"UnnamedKeyCodeInTheNote",
     {{slot(bomb, 1), KEY_KP_EQUAL}},
     slot(brake, 1),
     KEY_KP_EQUAL,
     {{slot(brake, 1), KEY_KP_EQUAL}, {slot(bomb, 1), 0}},
     "Клавиша " + keyName(KEY_KP_EQUAL) + " снята с действия «Сбросить бомбу»",
     true},
};

class WaitingKey : public ::testing::TestWithParam<BindCase> {
protected:
    void SetUp() override { defaultKeys(); }
    void TearDown() override {
        defaultKeys();
        bindWait = -1;
        keysNote.clear();
    }
};

TEST_P(WaitingKey, BindsClearsAndNotes) {
    const BindCase &c = GetParam();
    // S.keys serves as scratch space for the expected table. The order matters: "after" has to
    // overwrite the entries that "before" put there.
    for (auto [s, k] : c.before) slotKey(s) = k;
    for (auto [s, k] : c.after) slotKey(s) = k;
    int expected[ACTION_COUNT][2];
    // Treats the table as one run of 2·ACTION_COUNT integers. The copy must be taken before
    // defaultKeys wipes the expected state.
    std::copy(&S.keys[0][0], &S.keys[0][0] + 2 * ACTION_COUNT, &expected[0][0]);

    defaultKeys();
    for (auto [s, k] : c.before) slotKey(s) = k;
    bindWait = c.waiting;
    keysNote = "Клавиши сброшены";  // an older note never survives a key
    EXPECT_EQ(takeWaitingKey(c.key), c.save);

    // The whole table is compared, so a change to an action the case does not mention also fails.
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int col = 0; col < 2; col++)
            EXPECT_EQ(S.keys[a][col], expected[a][col]) << ACTIONS[a].id << " column " << col;
    EXPECT_EQ(keysNote, c.note);
    EXPECT_EQ(bindWait, -1) << "the wait ends with any key";
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, which limits BindCase::name.
INSTANTIATE_TEST_SUITE_P(KeyPage, WaitingKey, ::testing::ValuesIn(BIND_CASES),
                         [](const ::testing::TestParamInfo<BindCase> &i) { return std::string(i.param.name); });

class KeyPageState : public ::testing::Test {
protected:
    void SetUp() override { defaultKeys(); }
    void TearDown() override {
        defaultKeys();
        bindWait = -1;
        keysNote.clear();
    }
};

// Key code 0 stands for a frame without a key press, so neither the wait nor the note may change.
TEST_F(KeyPageState, NoKeyThisFrameKeepsWaiting) {
    bindWait = slot(fire, 1);
    keysNote = "x";
    EXPECT_FALSE(takeWaitingKey(0));
    EXPECT_EQ(bindWait, slot(fire, 1));
    EXPECT_EQ(keysNote, "x");
}

TEST_F(KeyPageState, KeyWithoutAWaitingSlotIsIgnored) {
    bindWait = -1;
    EXPECT_FALSE(takeWaitingKey(KEY_SPACE));
    EXPECT_EQ(S.keys[fire][0], KEY_SPACE);
    EXPECT_EQ(S.keys[brake][0], KEY_B);
}

// 2·ACTION_COUNT is the first slot outside the table; halved, it would index one action too far.
// The wait must be dropped before the pressed key is taken from its present holder.
TEST_F(KeyPageState, SlotPastTheTableIsDroppedWithoutWriting) {
    bindWait = 2 * ACTION_COUNT;
    EXPECT_FALSE(takeWaitingKey(KEY_SPACE));
    EXPECT_EQ(bindWait, -1);
    EXPECT_EQ(S.keys[fire][0], KEY_SPACE) << "the key stays where it was";
}

TEST_F(KeyPageState, DefaultsRestoreEveryBinding) {
    for (int a = 0; a < ACTION_COUNT; a++) S.keys[a][0] = S.keys[a][1] = 0;
    // Gives brake the key that fire has by default, so the reset must also clear a key in a slot
    // of another action.
    S.keys[brake][1] = KEY_SPACE;
    bindWait = slot(gear, 0);
    resetKeyBindings();
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int c = 0; c < 2; c++) EXPECT_EQ(S.keys[a][c], ACTIONS[a].defaultKey[c]) << ACTIONS[a].id;
    EXPECT_EQ(bindWait, -1);
    EXPECT_EQ(keysNote, "Клавиши сброшены");
}

}  // namespace
