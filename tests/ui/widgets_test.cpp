// Buttons and text fields driven by real input events through the platform layer, and the
// colours panels, buttons and fields paint, read back from a render texture.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main.h"
#include "data/settings.h"
#include "internal.h"
#include "support/gl_window.h"
#include "support/pushed_input.h"
#include "ui/settings_screen.h"
#include "ui/toolkit.h"

namespace {

constexpr int W = 320, H = 240;

void openWindow() {
    static bool open = false;
    if (open) return;
    // Only the pushed events may move the pointer: on a shared X display the real pointer's
    // motion and crossing events would reach this window too.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetTraceLogLevel(LOG_WARNING);
    InitWindow(W, H, "ui test");
    ASSERT_TRUE(IsWindowReady());
    loadFonts();
    std::atexit(CloseWindow);
    open = true;
}

using testsupport::pushButton;
using testsupport::pushKey;
using testsupport::pushMotion;
using testsupport::pushText;
using testsupport::tapKey;

// One displayed frame; the events pushed before it become the input state the next frame sees.
void frame(const std::function<void()> &draw = [] {}) {
    BeginDrawing();
    ClearBackground(BLACK);
    draw();
    EndDrawing();
}

// The input pushed so far, delivered: after this, widgets drawn in the next frame see it.
void deliver() { frame(); }

struct Widgets : ::testing::Test {
    void SetUp() override {
        openWindow();
        focusedField = -1;
        oskQueue.clear();
        oskShift = false;
        oskDigits = false;
        S.touch = 0;
        pushMotion(300, 230);
        deliver();
        deliver();
    }
};

const Rectangle BUTTON = {60, 40, 120, 40};
const Rectangle FIELD_A = {20, 20, 200, 32};
const Rectangle FIELD_B = {20, 70, 200, 32};

// Runs one frame drawing the button; its result.
bool buttonFrame() {
    bool fired = false;
    frame([&] { fired = button(BUTTON, "Старт", true); });
    return fired;
}

}  // namespace

TEST_F(Widgets, ButtonFiresOnReleaseOverIt) {
    struct Case {
        int downX, downY, upX, upY;
        bool fires;
    };
    const Case cases[] = {
        {100, 60, 110, 62, true},    // press and release over it
        {100, 60, 250, 200, false},  // pressed over it, released outside
        {250, 200, 100, 60, true},   // pressed outside, released over it
        {250, 200, 260, 210, false},
    };
    for (const Case &c : cases) {
        pushButton(true, c.downX, c.downY);
        deliver();
        EXPECT_FALSE(buttonFrame()) << "a press alone never fires";
        pushButton(false, c.upX, c.upY);
        deliver();
        EXPECT_EQ(buttonFrame(), c.fires) << c.downX << "," << c.downY << " -> " << c.upX << "," << c.upY;
        EXPECT_FALSE(buttonFrame()) << "fires in one frame only";
    }
}

namespace {

std::string nameA, nameB;

// One frame with a name field and an address field; which of them confirmed.
std::pair<bool, bool> fieldsFrame() {
    std::pair<bool, bool> r;
    frame([&] {
        r.first = textField(1, FIELD_A, nameA, 30, "Имя", false);
        r.second = textField(2, FIELD_B, nameB, 60, "Адрес", true);
    });
    return r;
}

void click(float x, float y) {
    pushButton(true, int(x), int(y));
    pushButton(false, int(x), int(y));
    deliver();
    fieldsFrame();
}

}  // namespace

TEST_F(Widgets, TypingBackspaceAndEnterInFocusedField) {
    nameA = "";
    nameB = "";
    click(40, 36);
    ASSERT_EQ(focusedField, 1);
    pushText("Пилот");
    deliver();
    fieldsFrame();
    EXPECT_EQ(nameA, "Пилот");
    EXPECT_EQ(nameB, "") << "only the focused field reads the keyboard";
    tapKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    deliver();
    fieldsFrame();
    EXPECT_EQ(nameA, "Пило");
    tapKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    deliver();
    EXPECT_EQ(fieldsFrame(), std::make_pair(true, false));
    EXPECT_EQ(focusedField, 1) << "Enter keeps the focus";
    EXPECT_EQ(fieldsFrame(), std::make_pair(false, false));
}

TEST_F(Widgets, AddressFieldTakesAddressAndDropsOthers) {
    nameA = "";
    nameB = "";
    click(40, 86);
    ASSERT_EQ(focusedField, 2);
    // Typed over several frames: the platform queues at most 16 characters a frame.
    for (const char *part : {"192.168.1", ".5:27015", " ", "/"}) {
        pushText(part);
        deliver();
        fieldsFrame();
    }
    EXPECT_EQ(nameB, "192.168.1.5:27015");
    EXPECT_TRUE(oskDigits);
}

TEST_F(Widgets, ClickOnSecondFieldMovesFocusAndSetsShiftWhenEmpty) {
    struct Case {
        std::string second;
        bool shift;
    };
    const Case cases[] = {{"", true}, {"10.0.0.1", false}};
    for (const Case &c : cases) {
        nameA = "Пилот";
        nameB = c.second;
        click(40, 36);
        ASSERT_EQ(focusedField, 1);
        oskShift = false;
        click(40, 86);
        EXPECT_EQ(focusedField, 2);
        EXPECT_EQ(oskShift, c.shift) << "second field '" << c.second << "'";
        click(300, 10);
        EXPECT_EQ(focusedField, -1) << "a click elsewhere drops the focus";
    }
}

TEST_F(Widgets, KeyboardStripKeepsFocusOnlyWhileTouchIsOn) {
    // The strip is the bottom min(0.46 H, 260) px: y > 129.6 here.
    struct Case {
        int touch, y;
        bool keepsFocus;
    };
    const Case cases[] = {{0, 200, false}, {1, 200, true}, {1, 134, true}, {1, 125, false}, {2, 230, true}};
    for (const Case &c : cases) {
        S.touch = c.touch;
        nameA = "";
        click(40, 36);
        ASSERT_EQ(focusedField, 1);
        click(160, float(c.y));
        EXPECT_EQ(focusedField, c.keepsFocus ? 1 : -1) << "touch " << c.touch << ", y " << c.y;
    }
}

TEST_F(Widgets, OnScreenKeyboardQueueReachesFocusedField) {
    S.touch = 1;
    nameA = "Пило";
    nameB = "";
    click(40, 36);
    oskShift = true;
    oskQueue = {0x442, OSK_DELETE, 0x422};  // т, delete, Т
    EXPECT_EQ(fieldsFrame(), std::make_pair(false, false));
    EXPECT_EQ(nameA, "ПилоТ");
    EXPECT_FALSE(oskShift) << "a typed letter clears the shift";
    EXPECT_TRUE(oskQueue.empty());
    oskQueue = {OSK_DONE};
    EXPECT_EQ(fieldsFrame(), std::make_pair(true, false));
    EXPECT_EQ(focusedField, -1) << "done gives up the focus";
    oskQueue = {'x'};
    fieldsFrame();
    EXPECT_EQ(nameA, "ПилоТ") << "without focus the queue is not read";
}

namespace {

// Draws into a window-sized render texture and reads the pixel at (x, y) of the drawing.
struct Canvas {
    RenderTexture2D rt{};
    Image img{};
    explicit Canvas(const std::function<void()> &draw) {
        rt = LoadRenderTexture(W, H);
        BeginDrawing();
        BeginTextureMode(rt);
        ClearBackground(BLACK);
        draw();
        EndTextureMode();
        EndDrawing();
        img = LoadImageFromTexture(rt.texture);
    }
    ~Canvas() {
        UnloadImage(img);
        UnloadRenderTexture(rt);
    }
    // Render textures are stored bottom-up; the rectangles below are placed symmetrically
    // about y = H/2, so rows taken at H/2 are the same either way.
    Color at(int x) const { return GetImageColor(img, x, H / 2); }
};

void expectNear(Color got, Color want, const std::string &where) {
    const int tol = 3;
    EXPECT_NEAR(got.r, want.r, tol) << where;
    EXPECT_NEAR(got.g, want.g, tol) << where;
    EXPECT_NEAR(got.b, want.b, tol) << where;
}

// `c` at alpha a over black.
Color overBlack(Color c) { return {Uint8(c.r * c.a / 255), Uint8(c.g * c.a / 255), Uint8(c.b * c.a / 255), 255}; }

const Rectangle MID = {40, H / 2 - 30, 240, 60};

}  // namespace

TEST_F(Widgets, PanelFillsInsideAndOutlinesItsEdge) {
    Canvas c([] { panel(MID, 1.0f); });
    expectNear(c.at(160), {10, 18, 28, 255}, "inside");
    expectNear(c.at(10), BLACK, "outside");
    int edgeBlue = 0;
    for (int x = 38; x <= 42; x++) edgeBlue = std::max(edgeBlue, int(c.at(x).b));
    EXPECT_GT(edgeBlue, 45) << "the outline lies on the left edge";
}

TEST_F(Widgets, PanelAlphaScalesFill) {
    Canvas c([] { panel(MID, 0.5f); });
    expectNear(c.at(160), overBlack({10, 18, 28, 127}), "half alpha");
}

TEST_F(Widgets, ButtonFillByState) {
    struct Case {
        bool primary, selected, hovered;
        Color fill;  // as it looks over black
    };
    const Case cases[] = {
        {true, false, false, {255, 213, 74, 255}},
        {true, false, true, {255, 224, 110, 255}},
        {false, false, false, overBlack({255, 255, 255, 22})},
        {false, false, true, overBlack({140, 220, 255, 60})},
        {false, true, false, overBlack({255, 213, 74, 50})},
        {true, true, true, overBlack({255, 213, 74, 50})},
    };
    for (const Case &k : cases) {
        pushMotion(k.hovered ? 60 : 300, k.hovered ? H / 2 : 10);
        deliver();
        Canvas c([&] { button(MID, "Да", k.primary, k.selected); });
        std::string where = std::string(k.primary ? "primary" : "normal") + (k.selected ? " selected" : "") +
                            (k.hovered ? " hovered" : "");
        expectNear(c.at(52), k.fill, where);
        expectNear(c.at(20), BLACK, where + ", outside");
    }
}

TEST_F(Widgets, PrimaryButtonLabelIsDarkOnGold) {
    Canvas c([] { button(MID, "ЖЖЖЖ", true, false); });
    // Strokes of four letters: dark runs separated by gold, never one dark block.
    int dark = 0, edges = 0;
    bool wasDark = false;
    for (int x = MID.x + 8; x < MID.x + MID.width - 8; x++) {
        Color p = c.at(x);
        bool isDark = p.r < 80 && p.g < 80;
        dark += isDark;
        edges += isDark != wasDark;
        wasDark = isDark;
    }
    EXPECT_GT(dark, 3) << "the Cyrillic label is drawn across the centre";
    EXPECT_GE(edges, 8) << "the label shows separate glyph strokes";
}

TEST_F(Widgets, TextFieldBackgroundAndFocusOutline) {
    nameA = "";
    Canvas idle([] { textField(7, MID, nameA, 30, "", false); });
    expectNear(idle.at(160), {27, 42, 58, 255}, "field background");
    focusedField = 7;
    Canvas focused([] { textField(7, MID, nameA, 30, "", false); });
    int best = 0;
    for (int x = 37; x <= 43; x++) best = std::max(best, int(focused.at(x).g));
    EXPECT_GT(best, 150) << "the focused outline (127, 212, 255) on the left edge";
    int idleBest = 0;
    for (int x = 37; x <= 43; x++) idleBest = std::max(idleBest, int(idle.at(x).g));
    EXPECT_LT(idleBest, best) << "the unfocused outline is fainter";
}

TEST(Fonts, MissingFilesFallBackToDefaultFont) {
    openWindow();
    Font def = GetFontDefault();
    for (const char *files : {"", "/nonexistent/a.ttf\0/nonexistent/b.ttf\0"}) {
        Font f = loadFont(files, 40);
        EXPECT_EQ(f.texture.id, def.texture.id);
        EXPECT_EQ(f.glyphCount, def.glyphCount);
    }
}

TEST(Fonts, UnreadableFontFallsBackToDefaultFont) {
    openWindow();
    std::string junk = std::string(ORL_WORK_DIR) + "/not_a_font.ttf";
    SaveFileText(junk.c_str(), const_cast<char *>("this is not a TrueType file"));
    std::string files = junk + '\0' + "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" + '\0';
    Font f = loadFont(files.c_str(), 40);
    EXPECT_EQ(f.texture.id, GetFontDefault().texture.id) << "the first readable file decides";
}

TEST(Fonts, FirstReadableCandidateGivesFullAtlas) {
    openWindow();
    Font f = loadFont("/nonexistent/segoeui.ttf\0/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\0", 40);
    ASSERT_NE(f.texture.id, GetFontDefault().texture.id);
    ASSERT_EQ(f.glyphCount, FONT_CODEPOINT_COUNT);
    for (int i = 0; i < FONT_CODEPOINT_COUNT; i++) EXPECT_EQ(f.glyphs[i].value, FONT_CODEPOINTS[i]);
    EXPECT_EQ(f.baseSize, 40);
    EXPECT_GT(f.texture.mipmaps, 1) << "the atlas gets mipmaps";
    UnloadFont(f);
}

// The Windows package carries DejaVu in "fonts" beside the executable; the game may be started
// from any folder (the test runs in its work folder, not beside the binary).
TEST(Fonts, RelativeCandidateIsReadBesideTheExecutable) {
    openWindow();
    ASSERT_STRNE(GetApplicationDirectory(), "");
    std::string dir = std::string(GetApplicationDirectory()) + "fonts_beside_exe";
    ASSERT_EQ(MakeDirectory(dir.c_str()), 0);
    int bytes = 0;
    unsigned char *data = LoadFileData("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &bytes);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(SaveFileData((dir + "/DejaVuSans.ttf").c_str(), data, bytes));
    UnloadFileData(data);
    ASSERT_FALSE(FileExists("fonts_beside_exe/DejaVuSans.ttf")) << "a path relative to the working folder must not do";
    Font f = loadFont("/nonexistent/segoeui.ttf\0fonts_beside_exe/DejaVuSans.ttf\0", 40);
    EXPECT_NE(f.texture.id, GetFontDefault().texture.id);
    EXPECT_EQ(f.glyphCount, FONT_CODEPOINT_COUNT);
    UnloadFont(f);
}

namespace {

// Columns and rows of the pixels brighter than `threshold` on a black canvas.
struct Ink {
    int left = W, right = -1, top = H, bottom = -1;
};

Ink inkOf(const std::function<void()> &draw, int threshold = 100) {
    RenderTexture2D rt = LoadRenderTexture(W, H);
    BeginDrawing();
    BeginTextureMode(rt);
    ClearBackground(BLACK);
    draw();
    EndTextureMode();
    EndDrawing();
    testsupport::Pixels px = testsupport::readTexture(rt.texture);
    UnloadRenderTexture(rt);
    Ink ink;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            Color c = px.texel(x, y);
            if (c.r + c.g + c.b < 3 * threshold) continue;
            ink = {std::min(ink.left, x), std::max(ink.right, x), std::min(ink.top, y), std::max(ink.bottom, y)};
        }
    return ink;
}

}  // namespace

TEST_F(Widgets, TextCentresOnGivenX) {
    struct Case {
        const char *s;
        float cx, size;
    };
    const Case cases[] = {{"ЖЖЖ", 160, 40}, {"Орлиндар", 120, 24}, {"№ 12 — «Ош»", 170, 20}};
    for (const Case &c : cases) {
        Ink ink = inkOf([&] { textC(c.s, c.cx, 100, c.size, WHITE, fontBold); });
        ASSERT_GE(ink.right, ink.left) << c.s << " drew nothing";
        EXPECT_NEAR((ink.left + ink.right) / 2.0f, c.cx, 3.0f) << c.s;
        float width = MeasureTextEx(fontBold, c.s, c.size, 0.5f).x;
        EXPECT_NEAR(ink.right - ink.left + 1, width, 0.2f * width + 4) << c.s;
        EXPECT_GE(ink.top, 100) << c.s << ": text hangs down from y";
        EXPECT_LE(ink.bottom, 100 + c.size) << c.s;
    }
}

TEST_F(Widgets, ShadowLiesDownRightOfText) {
    // Dark text on grey: the shadow darkens the background only right of and below the glyphs.
    auto draw = [](bool shadow) {
        return [shadow] {
            DrawRectangle(0, 0, W, H, {128, 128, 128, 255});
            if (shadow) textShadowC("Ж", 160, 100, 40, {250, 250, 250, 255}, fontBold);
            else textC("Ж", 160, 100, 40, {250, 250, 250, 255}, fontBold);
        };
    };
    Ink plain = inkOf(draw(false), 200);
    Ink shadowed = inkOf(draw(true), 200);
    EXPECT_EQ(shadowed.left, plain.left) << "the bright text itself stays in place";
    EXPECT_EQ(shadowed.top, plain.top);
    // Darkness below 80 appears only where the shadow is.
    RenderTexture2D rt = LoadRenderTexture(W, H);
    BeginDrawing();
    BeginTextureMode(rt);
    draw(true)();
    EndTextureMode();
    EndDrawing();
    testsupport::Pixels px = testsupport::readTexture(rt.texture);
    UnloadRenderTexture(rt);
    int darkLeft = W, darkRight = -1, darkTop = H;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (px.texel(x, y).r < 80) {
                darkLeft = std::min(darkLeft, x);
                darkRight = std::max(darkRight, x);
                darkTop = std::min(darkTop, y);
            }
    ASSERT_GE(darkRight, darkLeft) << "no shadow drawn";
    EXPECT_EQ(darkLeft - plain.left, 2);
    EXPECT_EQ(darkRight - plain.right, 2);
    EXPECT_EQ(darkTop - plain.top, 2);
}

namespace {

bool settingsFileWritten() { return std::filesystem::remove("settings.ini"); }

// Frames of the settings page with the left button held at (x, y); true when any of them saved.
bool holdOnSettings(int x, int y, int frames) {
    settingsFileWritten();
    pushButton(true, x, y);
    deliver();
    for (int i = 0; i < frames; i++) frame(drawSettings);
    return settingsFileWritten();
}

}  // namespace

// A pointer held still between two whole numbers changes nothing and saves nothing; moving it to
// the next whole number saves once.
TEST_F(Widgets, WholeNumberSlidersSaveOnlyANewValue) {
    struct Case {
        const char *label;
        int row;
        int *field;
        int minimum;
        float perPixel;  // range / track length
    };
    const Case cases[] = {{"Угол обзора", 4, &S.fov, 55, 40.0f / SLIDER_W},
                          {"Громкость", 12, &S.volume, 0, 100.0f / SLIDER_W}};
    settingsOpen = true;
    keysOpen = false;
    const SettingsLayout l = settingsLayout(W, H);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const Vector2 track = settingsWidgetPos(l, c.row);
        const int y = (int)std::ceil(track.y + l.widgetH / 2 - 0.5f);
        auto valueAt = [&](int x) { return c.minimum + (x - track.x) * c.perPixel; };
        // Between two whole numbers: 12.5 and 22.5 steps along the track.
        const int still = (int)std::round(track.x + 12.5f / c.perPixel);
        const int later = (int)std::round(track.x + 22.5f / c.perPixel);
        ASSERT_GT(valueAt(still) - std::floor(valueAt(still)), 0.1f);
        *c.field = (int)valueAt(still);
        EXPECT_FALSE(holdOnSettings(still, y, 10));
        EXPECT_EQ(*c.field, (int)valueAt(still));
        EXPECT_TRUE(holdOnSettings(later, y, 1));
        EXPECT_EQ(*c.field, (int)valueAt(later));
        EXPECT_FALSE(holdOnSettings(later, y, 10));
        pushButton(false, 2, 2);
        deliver();
    }
    settingsOpen = false;
}

// Fitted text keeps its size when it fits, steps down to no less than TEXT_FLOOR, and only then is
// cut with "…"; never taller than its room. Measured with the loaded font.
TEST_F(Widgets, FittedTextStepsDownThenCuts) {
    auto width = [](const FittedText &f) { return MeasureTextEx(fontUI, f.text.c_str(), f.size, 0.5f).x; };
    struct Case {
        const char *text;
        float size, maxWidth, maxHeight;
        bool sameSize, cut;
    };
    const Case cases[] = {
        {"Скорость", 13, 86, 13, true, false},
        {"Манёвренность", 13, 86, 13, false, false},
        {"нажмите клавишу…", 20, 136, 30, false, false},
        {"W", 20, 100, 13.5f, false, false},
        {"Очень_длинное_имя_модели_самолёта_из_папки", 20, 120, 30, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const FittedText f = fitText(c.text, c.size, c.maxWidth, c.maxHeight);
        EXPECT_LE(width(f), c.maxWidth);
        EXPECT_LE(f.size, c.maxHeight);
        EXPECT_EQ(f.size == c.size, c.sameSize);
        EXPECT_GE(f.size, std::min(TEXT_FLOOR, std::floor(c.maxHeight)));
        const bool cut = f.text != c.text;
        EXPECT_EQ(cut, c.cut) << f.text;
        if (cut) {
            EXPECT_EQ(f.size, TEXT_FLOOR) << "cut only at the floor";
            EXPECT_EQ(f.text.substr(f.text.size() - 3), "…");
        } else if (!c.sameSize) {
            const float larger = MeasureTextEx(fontUI, c.text, f.size + 1, 0.5f).x;
            EXPECT_TRUE(larger > c.maxWidth || f.size + 1 > c.maxHeight) << "the largest size that fits";
        }
    }
}

// A long name stays inside its field, focused (its end shown) or not: nothing is drawn past the
// field's edges.
TEST_F(Widgets, TextFieldCutsALongNameAtItsEdge) {
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        focusedField = focused ? 1 : -1;
        std::string name = std::string(29, 'W') + "i";
        RenderTexture2D rt = LoadRenderTexture(W, H);
        BeginDrawing();
        BeginTextureMode(rt);
        ClearBackground(BLACK);
        textField(1, FIELD_A, name, 30, "Пилот");
        EndTextureMode();
        EndDrawing();
        testsupport::Pixels px = testsupport::readTexture(rt.texture);
        UnloadRenderTexture(rt);
        int inside = 0, outside = 0, nearEnd = 0;
        const int right = (int)(FIELD_A.x + FIELD_A.width);
        for (int y = (int)FIELD_A.y + 4; y < (int)(FIELD_A.y + FIELD_A.height) - 4; y++) {
            for (int x = (int)FIELD_A.x + 12; x < right - 12; x++) inside += px.texel(x, y).r > 200;
            for (int x = right - 30; x < right - 10; x++) nearEnd += px.texel(x, y).r > 200;
            for (int x = right + 2; x < W; x++) outside += px.texel(x, y).r > 200;
            for (int x = 0; x < (int)FIELD_A.x - 2; x++) outside += px.texel(x, y).r > 200;
        }
        EXPECT_GT(inside, 200) << "the name is drawn";
        EXPECT_GT(nearEnd, 10) << "up to the field's right edge";
        EXPECT_EQ(outside, 0) << "and nothing of it outside the field";
        EXPECT_EQ(name, std::string(29, 'W') + "i") << "drawing changes nothing";
    }
    focusedField = -1;
}
