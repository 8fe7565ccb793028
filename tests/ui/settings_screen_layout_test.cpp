// Where the settings page and the key page put their rows on windows of several sizes, and the
// value a slider takes from the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "flight/controls.h"
#include "ui/settings_screen.h"

namespace {

// Feeds window sizes to the layout functions and pointer positions to sliderValue, then checks the
// returned numbers without drawing. Each entry of SIZES runs through the PageSize tests: the panel
// first, then the settings rows, then the key rows. The expected values are written out or derived
// from the panel, so moving a margin or a button in the layout means changing the constants here
// too. The plain tests then look closer at the two-column split, the single column and the slider.
struct SizeCase {
    float width, height;
    bool twoColumns;
    float panelWidth;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.width << " x " << c.height; }

// Two columns only on wide windows too short for seventeen rows of full pitch.
const SizeCase SIZES[] = {
    {1280, 760, false, 600}, {1280, 700, true, 1180},  {1000, 700, true, 968},
    {999, 700, false, 600},  {1920, 1080, false, 600}, {1280, 752, false, 600},
    {1280, 751, true, 1180}, {640, 480, false, 600},   {500, 400, false, 468},
};

// The casts drop the decimals: std::to_string of a float gives "1280.000000", and a dot is not
// allowed in a test name.
std::string sizeName(const ::testing::TestParamInfo<SizeCase> &i) {
    return std::to_string((int)i.param.width) + "x" + std::to_string((int)i.param.height);
}

class PageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PageSize, ColumnsAndPanelWidth) {
    const SizeCase &c = GetParam();
    const SettingsLayout l = settingsLayout(c.width, c.height);
    EXPECT_EQ(l.twoColumns, c.twoColumns);
    EXPECT_FLOAT_EQ(l.panel.width, c.panelWidth);
    // For 1280 x 760 the panel is 600 wide and starts at x 340. Its height is 744, which leaves 8
    // px above and below; from a window height of 776 on it stays at 760.
    EXPECT_FLOAT_EQ(l.panel.x, (c.width - c.panelWidth) / 2) << "centred";
    EXPECT_FLOAT_EQ(l.panel.height, std::min(c.height - 16, 760.0f));
    EXPECT_FLOAT_EQ(l.panel.y, (c.height - l.panel.height) / 2);
}

TEST_P(PageSize, EveryRowInsideThePanelAboveTheDoneButton) {
    const SizeCase &c = GetParam();
    const SettingsLayout l = settingsLayout(c.width, c.height);
    // The Done button starts 52 px above the bottom edge of the panel, and no widget may reach
    // below that line.
    const float doneTop = l.panel.y + l.panel.height - 52;
    for (int row = 0; row < SETTINGS_ROWS; row++) {
        const Vector2 w = settingsWidgetPos(l, row);
        EXPECT_GE(w.y, l.panel.y + 60) << "row " << row;
        EXPECT_LE(w.y + l.widgetH, doneTop) << "row " << row;
        EXPECT_GE(w.x, l.panel.x) << "row " << row;
        EXPECT_LE(w.x + WIDGET_W, l.panel.x + l.panel.width) << "row " << row;
        // The first row of a column has no row above it. In the second column it jumps back to the
        // top, so its distance from the previous row would be negative.
        if (row > 0 && row % l.rowsPerColumn != 0) {
            EXPECT_GE(w.y - settingsWidgetPos(l, row - 1).y, l.widgetH)
                << "rows " << row - 1 << " and " << row << " overlap";
        }
    }
}

TEST_P(PageSize, KeyRowsClearOfTheNoteAndButtons) {
    const SizeCase &c = GetParam();
    const KeysLayout l = keysLayout(c.width, c.height);
    // The secondary button of the last action is the lowest and rightmost one, so it alone decides
    // whether the note and the right margin fit.
    const Rectangle last = keyButtonRect(l, ACTION_COUNT - 1, 1);
    const float noteY = last.y + last.height + 4 + 6;  // the pitch's gap, then 6 px
    // The note is taken as 15 px high and has to end above the bottom buttons, 52 px from the
    // panel's edge.
    EXPECT_LE(noteY + 15, l.panel.y + l.panel.height - 52) << "note over the buttons";
    EXPECT_FLOAT_EQ(last.x + last.width, l.panel.x + l.panel.width - 24) << "secondary column ends 24 px in";
    const Rectangle primary = keyButtonRect(l, 0, 0), secondary = keyButtonRect(l, 0, 1);
    EXPECT_FLOAT_EQ(secondary.x - (primary.x + primary.width), 10);
    EXPECT_GE(keyButtonRect(l, 1, 0).y, primary.y + primary.height) << "rows overlap";
}

INSTANTIATE_TEST_SUITE_P(Windows, PageSize, ::testing::ValuesIn(SIZES), sizeName);

TEST(SettingsLayoutTest, TwoColumnsTakeTheFirstHalfOfTheRowsOnTheLeft) {
    const SettingsLayout l = settingsLayout(1280, 700);
    ASSERT_TRUE(l.twoColumns);
    // Rounds up, so with an odd count the left column gets the extra row: 17 rows split into 9 and
    // 8.
    const int half = (SETTINGS_ROWS + 1) / 2;
    for (int row = 0; row < half; row++) {
        const Vector2 left = settingsWidgetPos(l, row);
        EXPECT_LT(left.x + WIDGET_W, l.panel.x + l.panel.width / 2) << "row " << row << " in the first column";
    }
    const Vector2 first = settingsWidgetPos(l, 0), second = settingsWidgetPos(l, half);
    EXPECT_FLOAT_EQ(second.y, first.y);
    EXPECT_FLOAT_EQ(second.x - first.x, l.panel.width / 2);
    // The last row stands level with its partner in the left column; with 17 rows that is row 16
    // beside row 7.
    EXPECT_FLOAT_EQ(settingsWidgetPos(l, SETTINGS_ROWS - 1).y, settingsWidgetPos(l, SETTINGS_ROWS - 1 - half).y);
}

TEST(SettingsLayoutTest, OneColumnKeepsEveryRowInOrder) {
    const SettingsLayout l = settingsLayout(1280, 760);
    ASSERT_FALSE(l.twoColumns);
    for (int row = 1; row < SETTINGS_ROWS; row++) {
        EXPECT_FLOAT_EQ(settingsWidgetPos(l, row).x, settingsWidgetPos(l, 0).x);
        EXPECT_GT(settingsWidgetPos(l, row).y, settingsWidgetPos(l, row - 1).y);
    }
}

// The cases imply a track 160 px long: pointer 80 on 55..95 is half way and gives 75. Positions
// outside the track are held at the nearer end.
struct SliderCase {
    float pointer;  // pointer x relative to the track's left end
    float minimum, maximum;
    int stored;  // whole-number value the field keeps
};

const SliderCase SLIDER_CASES[] = {
    {160, 55, 95, 95}, {168, 55, 95, 95}, {400, 55, 95, 95},  {0, 55, 95, 55}, {-8, 55, 95, 55}, {80, 55, 95, 75},
    {159, 55, 95, 94}, {1, 55, 95, 55},   {160, 0, 100, 100}, {-8, 0, 100, 0}, {80, 0, 100, 50},
};

TEST(SliderTest, PointerGivesTheTruncatedValue) {
    // A track that does not start at 0 shows that only the pointer's distance from its left end
    // counts.
    const float track = 317;
    for (const SliderCase &c : SLIDER_CASES) {
        const float v = sliderValue(track + c.pointer, track, c.minimum, c.maximum);
        EXPECT_GE(v, c.minimum);
        EXPECT_LE(v, c.maximum);
        // The cast cuts off the fraction, as a whole-number field does: pointer 159 gives 94.75
        // and is stored as 94, so the maximum is reached only at the very end of the track.
        EXPECT_EQ((int)v, c.stored) << "pointer " << c.pointer << " on " << c.minimum << ".." << c.maximum;
    }
}

TEST(SliderTest, SensitivityEndsAreTheRangeEnds) {
    EXPECT_FLOAT_EQ(sliderValue(500, 300, 0.4f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(sliderValue(200, 300, 0.4f, 2.0f), 0.4f);
    // 40 px of 160 is a quarter of the range: 0.4 + 0.25 · 1.6 = 0.8. The two lines above lie
    // outside the track and must give its ends.
    EXPECT_FLOAT_EQ(sliderValue(340, 300, 0.4f, 2.0f), 0.8f);
}

}  // namespace
