// The layout check: what counts as an overlap, a clipped label and a widget outside, and how
// notes are grouped, hidden by an overlay or the keyboard, kept, and skipped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/layout_check.h"
#include "ui/ui_scale.h"

namespace {

// Group 0 means ungrouped. It does not excuse an overlap: two controls that both carry 0 are still
// reported, as the first problem row shows.
LayoutItem control(Rectangle r, const char *name, int group = 0) {
    return {LAYOUT_CONTROL, r, name, group, false, {}, false};
}
LayoutItem label(Rectangle r, const char *name, int group = 0) {
    return {LAYOUT_TEXT, r, name, group, false, {}, false};
}
// The flag before the box says that the label has a room of its own. The label's measured
// rectangle is then checked against that box as well as against the screen.
LayoutItem boxed(Rectangle r, const char *name, Rectangle box) { return {LAYOUT_TEXT, r, name, 0, true, box, false}; }
LayoutItem gauge(Rectangle r, const char *name) { return {LAYOUT_GAUGE, r, name, 0, false, {}, false}; }

// One layout with the three counts expected from it. The first line is compared only as a prefix,
// so a row may leave out the coordinates.
struct ProblemCase {
    const char *name;
    std::vector<LayoutItem> items;
    int overlaps, clipped, outside;
    const char *firstLine;  // expected start of the first line ("" for none)
};

// All rows are judged on a 640 x 480 screen. In the first, A ends at x = 110 and B starts at 100,
// so they share 10 pixels; starting at 110 is mere contact, and at 109.6 the shared 0.4 pixel is
// tolerated. "PastTheRightEdge" reaches 600 + 100 = 700, beyond 640. "AllThree" also fixes the
// order of the report: the widget outside comes first.
const ProblemCase PROBLEMS[] = {
    {"TwoButtonsOverlap",
     {control({10, 10, 100, 40}, "A"), control({100, 20, 100, 40}, "B")},
     1,
     0,
     0,
     "menu: overlap «A» (10,10 100x40) «B» (100,20 100x40)"},
    {"EdgesThatTouchDoNotOverlap", {control({10, 10, 100, 40}, "A"), control({110, 10, 100, 40}, "B")}, 0, 0, 0, ""},
    {"HalfAPixelIsStillTouching", {control({10, 10, 100, 40}, "A"), control({109.6f, 10, 100, 40}, "B")}, 0, 0, 0, ""},
    {"ALabelOnItsOwnButton", {control({10, 10, 100, 40}, "A", 1), label({20, 20, 60, 20}, "A", 1)}, 0, 0, 0, ""},
    {"ALabelOnAnotherButton",
     {control({10, 10, 100, 40}, "A", 1), label({90, 20, 60, 20}, "B", 2)},
     1,
     0,
     0,
     "menu: overlap «A»"},
    {"TextUnderAGauge",
     {gauge({0, 0, 220, 220}, "карта"), label({200, 100, 80, 18}, "текст")},
     1,
     0,
     0,
     "menu: overlap «карта»"},
    {"LabelWiderThanItsRoom",
     {boxed({20, 20, 96, 13}, "Манёвренность", {20, 20, 86, 13})},
     0,
     1,
     0,
     "menu: clipped «Манёвренность» (20,20 96x13) in (20,20 86x13)"},
    {"LabelTallerThanItsRoom", {boxed({20, 20, 40, 20}, "W", {20, 20, 60, 17.5f})}, 0, 1, 0, "menu: clipped «W»"},
    {"LabelThatFits", {boxed({20, 20, 80, 13}, "Скорость", {20, 20, 86, 13})}, 0, 0, 0, ""},
    {"PastTheRightEdge", {control({600, 10, 100, 40}, "Игроки")}, 0, 0, 1, "menu: outside «Игроки» (600,10 100x40)"},
    {"AboveTheTop", {label({10, -8, 100, 16}, "строка")}, 0, 0, 1, "menu: outside «строка»"},
    {"AllThree",
     {control({600, 10, 100, 40}, "A"), control({620, 20, 10, 10}, "B"),
      boxed({0, 100, 50, 20}, "C", {0, 100, 40, 20})},
     1,
     1,
     1,
     "menu: outside «A»"},
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const ProblemCase &c, std::ostream *os) { *os << c.name; }

class LayoutProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(LayoutProblems, CountsAndLines) {
    const ProblemCase &c = GetParam();
    const LayoutReport r = layoutProblems(c.items, 640, 480, "menu");
    EXPECT_EQ(r.overlaps, c.overlaps);
    EXPECT_EQ(r.clipped, c.clipped);
    EXPECT_EQ(r.outside, c.outside);
    EXPECT_EQ((int)r.lines.size(), c.overlaps + c.clipped + c.outside) << "one line per problem";
    if (*c.firstLine) {
        // The assertion stops the test here, since the next line would otherwise index an empty
        // vector.
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines[0].rfind(c.firstLine, 0), 0u) << r.lines[0];
    }
}

// The row names become test names, so each must be unique and contain only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutProblems, testing::ValuesIn(PROBLEMS),
                         [](const testing::TestParamInfo<ProblemCase> &i) { return std::string(i.param.name); });

TEST(LayoutNotes, GroupsCoverSkipAndTheKeyboard) {
    // The recorder keeps its state between calls, so the steps of this test build on each other
    // and their order matters.
    layoutBegin();
    layoutNote(LAYOUT_CONTROL, {0, 0, 50, 50}, "под оверлеем");
    layoutCover();
    EXPECT_TRUE(layoutItems.empty()) << "an overlay hides what was drawn before it";

    // The button and its caption share this group number, which is what lets the caption lie on
    // the button. After the group is left, notes go back to group 0.
    const int g = layoutEnterGroup();
    layoutNote(LAYOUT_CONTROL, {10, 400, 100, 40}, "кнопка");
    layoutNoteText({20, 410, 60, 20}, "кнопка");
    layoutLeaveGroup();
    layoutKeepBegin();
    layoutNote(LAYOUT_CONTROL, {10, 300, 200, 40}, "поле");
    layoutKeepEnd();
    layoutSkipBegin();
    layoutNoteText({300, 100, 60, 18}, "метка");
    layoutSkipEnd();
    layoutNoteText({300, 50, 60, 18}, "текст");
    // The four are the button, its caption, the field and the last text; "метка" was noted while
    // skipping and left no entry.
    ASSERT_EQ(layoutItems.size(), 4u);
    EXPECT_EQ(layoutItems[0].group, g);
    EXPECT_EQ(layoutItems[1].group, g);
    EXPECT_EQ(layoutItems[2].group, 0);
    EXPECT_TRUE(layoutItems[2].kept);

    // The keyboard's strip drops the button under it and keeps the field, which it now covers.
    layoutCoverStrip({0, 280, 640, 200});
    // The strip covers y from 280 to 480. The button and caption at 400 and 410 fall inside and
    // go; the field at 300 is also inside but was noted as kept; the text at y = 50 lies above the
    // strip.
    ASSERT_EQ(layoutItems.size(), 2u);
    EXPECT_EQ(layoutItems[0].name, "поле");
    EXPECT_EQ(layoutItems[1].name, "текст");
    // The keyboard is noted after the strip was cleared, so it is not dropped itself. It overlaps
    // the kept field and nothing else, which gives exactly one problem.
    layoutNote(LAYOUT_CONTROL, {0, 280, 640, 200}, "клавиатура");
    EXPECT_EQ(layoutProblems(layoutItems, 640, 480, "join").overlaps, 1);

    layoutEnd();
    layoutNote(LAYOUT_CONTROL, {0, 0, 10, 10}, "после");
    // The three are the field, the text and the keyboard: ending the recording leaves the
    // collected items readable.
    EXPECT_EQ(layoutItems.size(), 3u) << "nothing is noted once recording stops";
}

// A setting of 0 means automatic; other settings are percentages, so 150 asks for 1.5. The last
// number is the scale expected after limiting.
struct ScaleCase {
    int setting;
    float width, height, dpi, scale;
};

// Automatic: 1 on ordinary windows, growing past 1600 x 900 and with a high-DPI display, never
// leaving less than 900 x 600 UI pixels; a chosen scale is held to that limit too.
const ScaleCase SCALES[] = {
    {0, 1280, 760, 1, 1},
    {0, 900, 600, 1, 1},
    {0, 640, 480, 1, 640.0f / 900},
    {0, 1920, 1080, 1, 1.2f},
    {0, 3840, 2160, 1, 2.4f},
    {0, 1280, 760, 2, 760.0f / 600},
    {0, 2560, 1600, 2, 2},
    {0, 1920, 1200, 1.1f, 1.2f},
    {0, 1600, 900, 1.5f, 1.5f},
    {100, 3840, 2160, 2, 1},
    {150, 1920, 1080, 1, 1.5f},
    {200, 1920, 1080, 1, 1.8f},
    {200, 640, 480, 1, 640.0f / 900},
    {50, 3840, 2160, 1, 2.4f},
};

// The table pins exact results and the two inequalities check the limits for every row. For 1920 x
// 1080 at 200 percent, the height allows only 1080 / 600 = 1.8. A 640-wide window is scaled down
// to 640 / 900, which gives exactly 900 UI pixels across and 675 down. The small tolerances absorb
// float division.
TEST(UiScale, FromSettingWindowAndDisplay) {
    for (const ScaleCase &c : SCALES) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.width << "x" << c.height << " dpi " << c.dpi);
        EXPECT_NEAR(uiScaleFor(c.setting, c.width, c.height, c.dpi), c.scale, 1e-4);
        EXPECT_LE(c.width / uiScaleFor(c.setting, c.width, c.height, c.dpi), std::max(c.width, 900.0f) + 1e-3);
        EXPECT_GE(c.height / uiScaleFor(c.setting, c.width, c.height, c.dpi), 600 - 1e-3);
    }
}

}  // namespace
