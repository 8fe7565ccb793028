// The whole HUD drawn over a plain grey picture in a real window: the warnings with their blink,
// the screen effects of load and damage, the modal message, the kill feed, the toast and the
// touch layout, read back from a render texture.
#include <gtest/gtest.h>

#include <functional>

#include "app/main.h"
#include "combat/guns.h"
#include "data/settings.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "net/session.h"
#include "support/gl_window.h"
#include "ui/hud.h"
#include "ui/toolkit.h"
#include "world/city.h"
#include "world/terrain.h"

namespace {

using testsupport::colorNear;
using testsupport::Pixels;

constexpr int SW = 800, SH = 600;
constexpr Color GREY{120, 120, 120, 255};

class HudDraw : public testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::chooseVideoDriver();
        SetTraceLogLevel(LOG_WARNING);
        InitWindow(SW, SH, "hud test");
        loadFonts();
        if (H.empty()) fillHeightCache();
    }
    static void TearDownTestSuite() { CloseWindow(); }

    void SetUp() override {
        ASSERT_TRUE(IsWindowReady());
        savedS = S;
        S.help = false;
        S.touch = 0;
        // A trainer cruising level at 300 m over the middle of the valley, gear up.
        P = PlayerState{};
        P.type = 0;
        P.pos = {0, 300, -2000};
        P.vel = {0, 0, -45};
        P.onGround = false;
        P.gearDown = false;
        P.throttle = 0.6f;
        cam.position = {0, 305, -1980};
        cam.target = {0, 300, -2100};
        cam.up = {0, 1, 0};
        cam.fovy = 70;
        feed.clear();
        toastMsg = {};
        msgTitle.clear();
        msgText.clear();
        damageFlash = 0;
        hitMarker = 0;
    }
    void TearDown() override {
        netMode = 0;
        myId = 0;
        showScores = false;
        localIps.clear();
        for (RemotePlayer &r : remotes) resetSlot(r);
        labels.clear();
        S = savedS;
        P = PlayerState{};
        feed.clear();
        toastMsg = {};
        msgTitle.clear();
        msgText.clear();
        damageFlash = 0;
    }

    static Pixels draw(float t) {
        RenderTexture2D rt = LoadRenderTexture(SW, SH);
        BeginTextureMode(rt);
        ClearBackground(GREY);
        drawHUD(t);
        EndTextureMode();
        Pixels px = testsupport::readTexture(rt.texture);
        UnloadRenderTexture(rt);
        return px;
    }

    Settings savedS;
};

int count(const Pixels &px, int x0, int y0, int x1, int y1, const std::function<bool(Color)> &pred) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (pred(px.texel(x, y))) n++;
    return n;
}

// Colour without its alpha: blending leaves the target's alpha below 255.
Color rgb(Color c) { return {c.r, c.g, c.b, 255}; }

bool near(Color c, Color want, int tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

// Pixels of the warning title's colour in the band 0.34 SH from the top.
int warningInk(const Pixels &px, Color color) {
    const int y = (int)(0.34f * SH);
    return count(px, SW / 2 - 200, y, SW / 2 + 200, y + 40, [&](Color c) { return near(c, color, 25); });
}

TEST_F(HudDraw, CalmFlightLeavesTheMiddleOfTheScreenClear) {
    const Pixels px = draw(0.1f);
    EXPECT_EQ(count(px, 300, 160, 540, 440, [](Color c) { return !near(c, GREY, 0); }), 0);
    EXPECT_TRUE(colorNear(rgb(px.texel(3, SH / 2)), GREY, 0)) << "no frame without damage";
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, 3)), GREY, 0)) << "no vignette at 1 g";
}

TEST_F(HudDraw, StallWarningBlinksAndIsHiddenAfterACrash) {
    P.stallWarn = true;
    EXPECT_GT(warningInk(draw(0.1f), {255, 59, 48, 255}), 150) << "lit in the first 0.6 s";
    EXPECT_EQ(warningInk(draw(0.7f), {255, 59, 48, 255}), 0) << "dark for the last 0.2 s of each 0.8 s";
    P.crashed = true;
    EXPECT_EQ(warningInk(draw(0.1f), {255, 59, 48, 255}), 0);
}

TEST_F(HudDraw, LeavingTheValleyWarnsInGold) {
    P.pos = {6800, 300, 0};
    cam.position = {6800, 305, 20};
    cam.target = {6800, 300, -100};
    EXPECT_GT(warningInk(draw(0.1f), {255, 213, 74, 255}), 150);
}

TEST_F(HudDraw, HighLoadDarkensTheEdgesAndNegativeLoadReddens) {
    P.gLoad = 8;  // vignette at alpha 0.5
    Pixels px = draw(0.1f);
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, 1)), {60, 60, 60, 255}, 4)) << "top edge";
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, SH - 2)), {60, 60, 60, 255}, 4)) << "bottom edge";
    EXPECT_TRUE(colorNear(rgb(px.texel(1, SH / 2)), {60, 60, 60, 255}, 4)) << "left edge";
    EXPECT_TRUE(colorNear(rgb(px.texel(SW - 2, SH / 2)), {60, 60, 60, 255}, 4)) << "right edge";
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, SH / 2)), GREY, 0)) << "the middle stays clear";

    P.gLoad = -4;  // red at alpha 0.6
    px = draw(0.1f);
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, SH / 2)), {144, 48, 48, 255}, 3));

    P.crashed = true;
    EXPECT_TRUE(colorNear(rgb(draw(0.1f).texel(SW / 2, SH / 2)), GREY, 0)) << "no effects after a crash";
}

TEST_F(HudDraw, DamageFlashFramesTheScreen) {
    damageFlash = 0.5f;  // alpha 0.75
    const Pixels px = draw(0.1f);
    const Color frame{221, 52, 45, 255};
    EXPECT_TRUE(colorNear(rgb(px.texel(3, SH / 2)), frame, 4));
    EXPECT_TRUE(colorNear(rgb(px.texel(SW - 4, SH / 2)), frame, 4));
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, SH - 4)), frame, 4));
    EXPECT_TRUE(colorNear(rgb(px.texel(22, SH / 2)), GREY, 0)) << "18 px wide";
}

TEST_F(HudDraw, ModalMessageDimsTheScreenUnderItsLines) {
    msgTitle = "Авария";
    msgText = "Столкновение с ветряком\nEnter — снова в полёт";
    const Pixels px = draw(0.1f);
    EXPECT_TRUE(colorNear(rgb(px.texel(SW / 2, SH / 2 - 150)), {82, 82, 82, 255}, 2));
    auto white = [](Color c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    EXPECT_GT(count(px, SW / 2 - 150, SH / 2 - 70, SW / 2 + 150, SH / 2 - 14, white), 300) << "title";
    EXPECT_GT(count(px, SW / 2 - 200, SH / 2 + 5, SW / 2 + 200, SH / 2 + 30, white), 100) << "first line";
    EXPECT_GT(count(px, SW / 2 - 200, SH / 2 + 37, SW / 2 + 200, SH / 2 + 62, white), 100) << "second line";
    EXPECT_EQ(count(px, SW / 2 - 200, SH / 2 + 69, SW / 2 + 200, SH / 2 + 94, white), 0) << "no third line";
}

TEST_F(HudDraw, KillFeedBoxesStackDownTheRightEdge) {
    feed.push_back({"Ас сбил Пилот", 5});
    feed.push_back({"Пилот вошёл в игру", 0.5f});  // fading: half strength
    const Pixels px = draw(0.1f);
    const Color first = px.texel(SW - 18, 244 + 12), second = px.texel(SW - 18, 272 + 12);
    // (10, 18, 28) at 150/255 and at half of that over the grey.
    EXPECT_TRUE(colorNear(rgb(first), {55, 60, 66, 255}, 3));
    EXPECT_TRUE(colorNear(rgb(second), {88, 90, 93, 255}, 3));
    EXPECT_TRUE(colorNear(rgb(px.texel(SW - 18, 300 + 12)), GREY, 0)) << "no third box";
    EXPECT_GT(count(px, SW - 200, 247, SW - 14, 265, [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 30)
        << "the text of the first line in white";
}

TEST_F(HudDraw, ToastFadesInItsLastTenthsOfASecond) {
    auto gold = [](Color c) { return near(c, {255, 213, 74, 255}, 12); };
    toastMsg = {"Кольцо 1/10 · +150", 2};
    const int full = count(draw(0.1f), SW / 2 - 200, 86, SW / 2 + 200, 116, gold);
    EXPECT_GT(full, 100);
    toastMsg.time = 0.1f;
    EXPECT_EQ(count(draw(0.1f), SW / 2 - 200, 86, SW / 2 + 200, 116, gold), 0) << "a quarter strength is not gold";
    toastMsg.time = -0.1f;
    EXPECT_EQ(count(draw(0.1f), 300, 80, 540, 120, [](Color c) { return !near(c, GREY, 0); }), 0);
}

TEST_F(HudDraw, TouchModeMovesTheAttitudeIndicatorToTheBottomCentre) {
    auto sky = [](Color c) { return near(c, {58, 139, 211, 255}, 4); };
    Pixels px = draw(0.1f);
    EXPECT_GT(count(px, 95 - 60, SH - 95 - 60, 95 + 60, SH - 95 + 60, sky), 2000);
    S.touch = 1;
    px = draw(0.1f);
    EXPECT_EQ(count(px, 95 - 60, SH - 95 - 60, 95 + 60, SH - 95 + 60, sky), 0);
    EXPECT_GT(count(px, SW / 2 - 45, SH - 62 - 45, SW / 2 + 45, SH - 62 + 45, sky), 1000);
}

TEST_F(HudDraw, KeyHelpOnlyWithHelpOnAndWithoutTouch) {
    auto ink = [](Color c) { return near(c, {220, 232, 240, 255}, 40); };
    const int x0 = SW - 330, y0 = SH - 116;
    EXPECT_EQ(count(draw(0.1f), x0, y0, SW - 14, SH - 14, ink), 0);
    S.help = true;
    EXPECT_GT(count(draw(0.1f), x0, y0, SW - 14, SH - 14, ink), 60);
    S.touch = 1;
    EXPECT_EQ(count(draw(0.1f), x0, y0, SW - 14, SH - 14, ink), 0);
}

// A host with one client: the status line, the client's tag and dot on the map, and the table.
TEST_F(HudDraw, NetworkGameShowsStatusTagsMapDotsAndTheTable) {
    netMode = 1;
    myId = 0;
    localIps = {"192.168.1.5"};
    RemotePlayer &r = remotes[3];
    r.active = true;
    r.snap = false;
    r.st.id = 3;
    std::snprintf(r.st.name, NAME_FIELD, "Ас");
    r.st.health = 100;
    r.dispPos = {0, 300, -2300};  // 300 m ahead of the camera
    r.st.kills = 2;
    auto status = [](Color c) {
        return near(c, {189, 215, 236, 255}, 25);
    };  // (200, 230, 255) at alpha 220 over the grey
    auto tag = [](Color c) { return near(c, {140, 200, 255, 255}, 25); };
    auto dot = [](Color c) { return near(c, {90, 170, 255, 255}, 4); };
    Pixels px = draw(0.1f);
    EXPECT_GT(count(px, 200, SH - 30, 600, SH - 12, status), 60) << "the status line";
    // The tag is centred 22 px above the point 4 m over the aircraft, which projects near the
    // screen centre; the health bar lies just above that point, green at full health.
    EXPECT_GT(count(px, SW / 2 - 40, SH / 2 - 60, SW / 2 + 40, SH / 2 - 10, tag), 15) << "the name tag";
    EXPECT_GT(count(px, SW / 2 - 22, SH / 2 - 30, SW / 2 + 22, SH / 2,
                    [](Color c) {
                        return near(c, {90, 220, 110, 255}, 4);
                    }),
              60)
        << "the health bar";
    // On the map: the client 300 m north of the own arrow, 5.5 px up.
    const int mx = SW - 234 + 110, my = 14 + (int)((-2300.0f + 6000) / 12000 * 220);
    EXPECT_GT(count(px, mx - 5, my - 5, mx + 6, my + 6, dot), 20) << "the client's dot";
    EXPECT_EQ(count(px, 300, 200, 540, 400, [](Color c) { return near(c, C_GOLD, 10); }), 0) << "no table yet";

    showScores = true;
    px = draw(0.1f);
    // Two rows: 130 px of panel centred on the screen, "Игроки" in gold at its top.
    const int top = SH / 2 - 65;
    EXPECT_GT(count(px, SW / 2 - 60, top + 10, SW / 2 + 60, top + 36, [](Color c) { return near(c, C_GOLD, 12); }), 80);
    r.st.flags = SF_CRASHED;
    showScores = false;
    px = draw(0.1f);
    EXPECT_EQ(count(px, SW / 2 - 40, SH / 2 - 60, SW / 2 + 40, SH / 2 - 10, tag), 0) << "no tag on a wreck";
    EXPECT_EQ(count(px, mx - 5, my - 5, mx + 6, my + 6, dot), 0);
    EXPECT_GT(count(px, mx - 5, my - 5, mx + 6, my + 6, [](Color c) { return near(c, C_DIM, 4); }), 20)
        << "a grey dot for the wreck";
}

// The jet in level flight at 300 m: the reticle 450 m ahead, the impact marker of its next bomb below it.
TEST_F(HudDraw, ReticleAndBombImpactMarkerOfTheJet) {
    P.type = 2;
    P.bombs = 6;
    P.vel = {0, 0, -100};
    cam.position = {0, 306, -1975};
    cam.target = {0, 300, -2100};
    auto reticle = [](Color c) { return near(c, {125, 255, 122, 255}, 12); };
    auto hit = [](Color c) { return near(c, {255, 80, 60, 255}, 12); };
    // (255, 90, 60) at alpha 230 over the grey.
    auto bomb = [](Color c) { return near(c, {242, 93, 66, 255}, 14); };
    // The reticle lies 450 m ahead, a little below the middle; the bomb falls much farther down.
    const Vector2 aim = GetWorldToScreenEx({0, 300, -2450}, cam, SW, SH);
    const int ax = (int)aim.x, ay = (int)aim.y;
    auto aimBox = [&](const Pixels &p, const std::function<bool(Color)> &pred) {
        return count(p, ax - 30, ay - 30, ax + 31, ay + 31, pred);
    };
    const int below = SH / 2 + 60;
    Pixels px = draw(0.1f);
    EXPECT_GT(aimBox(px, reticle), 100);
    EXPECT_EQ(aimBox(px, hit), 0);
    EXPECT_GT(count(px, 0, below, SW, SH, bomb), 80) << "diamond, dot and distance on the ground ahead";
    EXPECT_EQ(count(px, 0, 0, SW, SH / 2 - 20, bomb), 0);

    hitMarker = 0.2f;  // a hit turns the reticle red and adds the diagonal ticks
    px = draw(0.1f);
    EXPECT_EQ(aimBox(px, reticle), 0);
    EXPECT_GT(aimBox(px, hit), 150);
    hitMarker = 0;

    P.onGround = true;
    EXPECT_EQ(count(draw(0.1f), 0, below, SW, SH, bomb), 0) << "no marker on the ground";
    P.onGround = false;
    P.bombs = 0;
    EXPECT_EQ(count(draw(0.1f), 0, below, SW, SH, bomb), 0) << "no marker without bombs";
    P.bombs = 6;
    P.crashed = true;
    px = draw(0.1f);
    EXPECT_EQ(count(px, 0, below, SW, SH, bomb), 0);
    EXPECT_EQ(aimBox(px, reticle), 0) << "no reticle after a crash";
}

// Landmark labels seen from the cruising trainer (camera at 300 m looking north).
TEST_F(HudDraw, LandmarkLabelsInRangeAheadOnly) {
    auto gold = [](Color c) { return near(c, C_GOLD, 12); };
    auto centre = [&](const Pixels &p) { return count(p, SW / 2 - 100, SH / 2 - 10, SW / 2 + 100, SH / 2 + 40, gold); };
    const struct {
        const char *what;
        Vector3 pos;
        float range;
        bool shown;
    } cases[] = {
        {"ahead in range", {0, 305, -2480}, 2000, true},
        {"beyond its view distance", {0, 305, -2480}, 400, false},
        {"closer than 25 m", {0, 305, -2000}, 2000, false},
        {"behind the camera", {0, 305, -1480}, 2000, false},
        {"far off the view axis", {400, 305, -2050}, 2000, false},
    };
    for (const auto &c : cases) {
        labels = {{"Сулайман-Тоо", c.pos, c.range, true}};
        const int ink = centre(draw(0.1f));
        if (c.shown) EXPECT_GT(ink, 40) << c.what;
        else EXPECT_EQ(ink, 0) << c.what;
    }
}

TEST_F(HudDraw, AtMostFifteenLandmarkLabelsAFrame) {
    // Twenty labels in a row across the view, 20 m apart at 300 m: the first fifteen are drawn.
    labels.clear();
    for (int i = 0; i < 20; i++) labels.push_back({"А", {-190.0f + 20 * (float)i, 300, -2300}, 2000, false});
    const Pixels px = draw(0.1f);
    auto ink = [](Color c) { return near(c, {235, 240, 245, 255}, 20); };
    auto at = [&](int i) {
        const Vector2 p = GetWorldToScreenEx(labels[i].pos, cam, SW, SH);
        return count(px, (int)p.x - 12, (int)p.y, (int)p.x + 12, (int)p.y + 18, ink);
    };
    for (int i = 0; i < 15; i++) EXPECT_GT(at(i), 3) << "label " << i;
    for (int i = 15; i < 20; i++) EXPECT_EQ(at(i), 0) << "label " << i;
}

}  // namespace
