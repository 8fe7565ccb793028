// The flight HUD of a real solo take-off, read from the screenshot as a pilot would look at it:
// text in every instrument row, the attitude indicator's sky over its ground, the minimap with
// the river, the runway and the own arrow, the objective line and the key help.
#include <cmath>
#include <functional>

#include "integration/harness.h"
#include "support/png.h"

namespace {

using testsupport::PngImage;

constexpr int W = 1280, H = 760;

// A screenshot of a take-off roll: the autopilot opens the throttle at once and only pulls up
// after four seconds of simulation, so three seconds in the aircraft rolls level on the runway.
PngImage takeOffShot(const std::string &plane) {
    std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    PngImage img;
    EXPECT_EQ(it::runGame(dir, {"--test", "sp", "--plane", plane, "--time", "3", "--shot", "hud.png", "--size",
                                std::to_string(W) + "x" + std::to_string(H)}),
              0);
    EXPECT_TRUE(testsupport::readPng(dir + "/hud.png", img)) << dir;
    return img;
}

int count(const PngImage &img, int x0, int y0, int x1, int y1, const std::function<bool(Color)> &pred) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); x++)
            if (pred(img.at(x, y))) n++;
    return n;
}

// Text on the dark panels: the panel dims whatever lies behind it to well below this.
bool inked(Color c) { return c.r + c.g + c.b > 450; }

bool near(Color c, Color want, int tol) {
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

double meanBrightness(const PngImage &img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++, n++) {
            const Color c = img.at(x, y);
            sum += c.r + c.g + c.b;
        }
    return n ? sum / n : 0;
}

// Rows start 24 px down and advance 25 px; labels from x 26, values end at x 226.
void expectPanelRows(const PngImage &img, int rows) {
    for (int r = 0; r < rows; r++) {
        const int y = 24 + 25 * r;
        EXPECT_GE(count(img, 26, y + 2, 120, y + 22, inked), 15) << "label of row " << r;
        EXPECT_GE(count(img, 120, y, 266, y + 24, inked), 15) << "value of row " << r;
    }
    // The translucent panel ends 10 px below the last row: everything behind it is dimmed.
    const int bottom = 14 + 20 + 25 * rows;
    const double inside = meanBrightness(img, 40, bottom - 6, 250, bottom - 2);
    const double outside = meanBrightness(img, 40, bottom + 3, 250, bottom + 7);
    EXPECT_GT(outside, 1.5 * inside) << "panel of " << rows << " rows ends at y " << bottom;
}

TEST(Hud, TrainerInstrumentsObjectiveAndHelpAreReadable) {
    const PngImage img = takeOffShot("0");
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    expectPanelRows(img, 8);
    // The objective line in gold at the top centre.
    EXPECT_GE(count(img, W / 2 - 200, 20, W / 2 + 200, 44,
                    [](Color c) {
                        return near(c, {255, 213, 74, 255}, 30);
                    }),
              60);
    // The key help box at the bottom right, four lines of light text.
    for (int m = 0; m < 4; m++) {
        const int y = H - 116 + 10 + 22 * m;
        EXPECT_GE(count(img, W - 330, y, W - 14, y + 18,
                        [](Color c) {
                            return near(c, {220, 232, 240, 255}, 40);
                        }),
                  40)
            << "help line " << m;
    }
}

TEST(Hud, AttitudeIndicatorShowsSkyAboveGroundWhileRollingLevel) {
    const PngImage img = takeOffShot("0");
    ASSERT_EQ(img.height, H);
    const int cx = 95, cy = H - 95, r = 70;
    long skyN = 0, groundN = 0, disc = 0;
    double skyY = 0, groundY = 0;
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
            disc++;
            const Color c = img.at(x, y);
            if (near(c, {58, 139, 211, 255}, 8)) skyN++, skyY += y;
            if (near(c, {138, 90, 43, 255}, 8)) groundN++, groundY += y;
        }
    EXPECT_GT(skyN, disc / 4) << "sky half";
    EXPECT_GT(groundN, disc / 4) << "ground half";
    ASSERT_GT(skyN * groundN, 0);
    EXPECT_LT(skyY / skyN + 20, groundY / groundN) << "the sky lies above the ground";
    // The bezel ring just outside the disc, the aircraft symbol in the middle.
    EXPECT_TRUE(near(img.at(cx, cy - 79), {27, 31, 36, 255}, 6));
    EXPECT_TRUE(near(img.at(cx - 30, cy), {255, 212, 0, 255}, 20));
}

TEST(Hud, MinimapShowsTheValleyRiverRunwayAndOwnArrow) {
    const PngImage img = takeOffShot("0");
    ASSERT_EQ(img.width, W);
    const int mx = W - 234, my = 14;
    const int area = 220 * 220;
    // The painted valley, not the sky behind it.
    EXPECT_LT(count(img, mx, my, mx + 220, my + 220, [](Color c) { return c.b > c.r + 60 && c.b > 170; }), area / 20);
    EXPECT_GE(count(img, mx, my, mx + 220, my + 220,
                    [](Color c) {
                        return near(c, {40, 110, 170, 255}, 6);
                    }),
              100)
        << "the river";
    // The runway along the map's middle column, north of the aircraft (it starts near the south end).
    EXPECT_GE(count(img, mx + 108, my + 98, mx + 113, my + 112,
                    [](Color c) {
                        return near(c, {30, 30, 30, 255}, 6);
                    }),
              20);
    // The own arrow near the runway's south end (z ≈ 560 m maps to 120 px down).
    EXPECT_GE(
        count(img, mx + 100, my + 108, mx + 121, my + 132, [](Color c) { return c.r > 235 && c.g > 235 && c.b > 235; }),
        25);
    // The frame and the north letter above the map's middle.
    EXPECT_GE(count(img, mx + 104, 16, mx + 116, 30, [](Color c) { return c.r > 220 && c.g > 220 && c.b > 220; }), 8);
}

TEST(Hud, JetPanelGrowsToTwelveRows) {
    const PngImage img = takeOffShot("2");
    ASSERT_EQ(img.height, H);
    expectPanelRows(img, 12);
    // The gun reticle ahead of the jet, in green.
    EXPECT_GE(count(img, W / 2 - 60, 0, W / 2 + 60, H / 2 + 60,
                    [](Color c) {
                        return near(c, {125, 255, 122, 255}, 30);
                    }),
              30);
}

}  // namespace
