// The main menu and hangar of the real game at its default size: the screenshot read for the
// four cards with their pictures, real mouse clicks through a private X server (xdotool) on a
// card, "Одиночный полёт" and "Выход", and the window icon files of the "icon" run.
#include <chrono>
#include <cstdlib>

#include "integration/harness.h"
#include "integration/xgame.h"
#include "render/avatars.h"
#include "support/png.h"
#include "ui/menu.h"

namespace {

using testsupport::PngImage;

constexpr int WIN_W = 1280, WIN_H = 760;

// Left edge of card i and the picture area above its name (the tall layout at 760 px).
float cardX(int i) { return 36 + 202.0f * i; }
Rectangle pictureArea(int i) {
    const MenuLayout m = menuLayout(WIN_H);
    return {cardX(i) + 8, m.cardTop + 6, 174, 58};
}

int channelStep(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Pixels with a sharp step to their right or lower neighbour: outlines of a drawn object. The
// menu's backdrop, the sky and the clouds behind it change only gently.
int sharpPixels(const PngImage &img, Rectangle r) {
    int n = 0;
    for (int y = (int)r.y; y < (int)(r.y + r.height) - 1; y++)
        for (int x = (int)r.x; x < (int)(r.x + r.width) - 1; x++) {
            const Color c = img.at(x, y);
            n += channelStep(c, img.at(x + 1, y)) > 48 || channelStep(c, img.at(x, y + 1)) > 48;
        }
    return n;
}

bool isGold(Color c) { return c.r > 230 && c.g > 190 && c.g < 235 && c.b < 120; }

// Rows of card i's left edge between y0 and y1 that show the gold outline of the selected card.
int goldRows(const PngImage &img, int i, int y0, int y1) {
    int rows = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); y++) {
        bool gold = false;
        for (int dx = -2; dx <= 3; dx++) gold = gold || isGold(img.at((int)cardX(i) + dx, y));
        rows += gold;
    }
    return rows;
}

int goldOutlineRows(const PngImage &img, int i) {
    const MenuLayout m = menuLayout(WIN_H);
    return goldRows(img, i, (int)m.cardTop + 20, (int)(m.cardTop + m.cardHeight) - 20);
}

TEST(Menu, ShowsFourCardsEachWithItsAircraftPicture) {
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "menu", "--time", "2", "--shot", "menu.png", "--size", "1280x760"}), 0);
    PngImage img;
    ASSERT_TRUE(testsupport::readPng(dir + "/menu.png", img));
    ASSERT_EQ(img.width, WIN_W);
    ASSERT_EQ(img.height, WIN_H);

    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const Rectangle pic = pictureArea(i);
        EXPECT_GT(sharpPixels(img, pic), 150) << "an aircraft is drawn in the picture area";
        // The trainer (the default) is the selected card: only its outline is gold.
        EXPECT_EQ(goldOutlineRows(img, i) > 150, i == 0) << "card " << i << " outlined in gold";
    }
}

// One pixel of window height (where the tall layout fits) moves the cards from right under the
// title to below the name field.
TEST(Menu, CardsMoveDownInTheTallLayout) {
    struct Case {
        int height;
        int cardTop, cardBottom;
    };
    for (Case c : {Case{755, 60, 258}, Case{756, 166, 424}}) {
        SCOPED_TRACE(c.height);
        const std::string dir = it::scratchDir() + "/" + std::to_string(c.height);
        std::filesystem::create_directories(dir);
        it::writeLowQualitySettings(dir);
        const std::string size = "1280x" + std::to_string(c.height);
        ASSERT_EQ(it::runGame(dir, {"--test", "menu", "--time", "1", "--shot", "menu.png", "--size", size}), 0);
        PngImage img;
        ASSERT_TRUE(testsupport::readPng(dir + "/menu.png", img));
        ASSERT_EQ(img.height, c.height);
        const int span = c.cardBottom - c.cardTop - 40;
        EXPECT_GT(goldRows(img, 0, c.cardTop + 20, c.cardBottom - 20), span * 3 / 4) << "outline along the card";
        EXPECT_EQ(goldRows(img, 0, c.cardBottom + 12, c.cardBottom + 60), 0) << "and nowhere below it";
        EXPECT_EQ(goldRows(img, 0, c.cardTop - 50, c.cardTop - 8), 0) << "nor above it";
    }
}

class MenuClicks : public it::XGame {};

TEST_F(MenuClicks, ACardClickMovesTheHangarSelection) {
    launch({});
    ASSERT_FALSE(HasFatalFailure());
    const MenuLayout m = menuLayout(WIN_H);
    const size_t before = log().size();
    clickAt(cardX(3) + 95, m.cardTop + m.cardHeight / 2);  // the drone
    ASSERT_TRUE(waitFor([&] { return logged(before, "type", "3"); }, 20)) << "the drone card did not take the click";
    PngImage img;
    lookAndQuit(img);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(log().back().at("type"), "3");
    EXPECT_EQ(log().back().at("screen"), "0");
    for (int i = 0; i < 4; i++) EXPECT_EQ(goldOutlineRows(img, i) > 150, i == 3) << "card " << i << " outlined in gold";
}

// At a UI scale of 125 % the menu is laid out for 1024 × 608 UI pixels and drawn 1.25 times as
// large; a click lands on the card drawn under it (the drone's card lies past x = 832 on the window).
TEST_F(MenuClicks, AtAChosenScaleAClickLandsOnTheCardDrawnThere) {
    it::writeFile(dir + "/settings.ini", "quality=0\nshadows=0\nbloom=0\npost=1\nuiscale=125\n");
    launch({});
    ASSERT_FALSE(HasFatalFailure());
    const float scale = 1.25f;
    const MenuLayout m = menuLayout(WIN_H / scale);
    ASSERT_FALSE(m.tall);
    const size_t before = log().size();
    clickAt(scale * (cardX(3) + 95), scale * (m.cardTop + m.cardHeight / 2));
    ASSERT_TRUE(waitFor([&] { return logged(before, "type", "3"); }, 20)) << "the drone card did not take the click";
    quit();
}

TEST_F(MenuClicks, ACardClickSelectsItsAircraftAndSoloFlightStartsWithIt) {
    launch({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(log().back().at("type"), "0");
    ASSERT_EQ(log().back().at("screen"), "0");
    const MenuLayout m = menuLayout(WIN_H);
    size_t before = log().size();
    clickAt(cardX(2) + 95, m.cardTop + m.cardHeight / 2);  // the jet
    ASSERT_TRUE(waitFor([&] { return logged(before, "type", "2"); }, 30)) << "the jet card did not take the click";
    EXPECT_EQ(log().back().at("screen"), "0") << "choosing an aircraft stays in the hangar";

    // "Одиночный полёт": under the models row, its hint line, then 8 px lower.
    before = log().size();
    const float y = m.cardTop + m.modelsOffset + 42 + 24;
    clickAt(36 + 796 / 2.0f, y + 8 + m.primaryHeight / 2);
    ASSERT_TRUE(waitFor([&] { return logged(before, "screen", "3"); }, 30)) << "the flight did not start";
    const it::Status last = log().back();
    EXPECT_EQ(last.at("screen"), "3");
    EXPECT_EQ(last.at("type"), "2") << "the flight uses the aircraft chosen in the hangar";
    EXPECT_EQ(last.at("net"), "0");
    EXPECT_EQ(last.at("gnd"), "1") << "a fresh start on the runway";
}

TEST_F(MenuClicks, ExitEndsTheProgram) {
    launch({});
    ASSERT_FALSE(HasFatalFailure());
    const MenuLayout m = menuLayout(WIN_H);
    const float settingsRow = m.cardTop + m.modelsOffset + 42 + 24 + m.serverGap + m.settingsGap;
    const auto start = std::chrono::steady_clock::now();
    clickAt(440 + 196, settingsRow + 20);
    ASSERT_TRUE(waitFor([&] { return exited(); }, 60)) << "still running after \"Выход\"";
    EXPECT_EQ(status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(log().back().at("screen"), "0");
}

// The "icon" run exports the window icon at five sizes and quits by itself.
TEST(MenuIcon, ExportsFiveSizesWithTransparentCornersAndTheJet) {
    const std::string dir = it::scratchDir();
    it::writeLowQualitySettings(dir);
    ASSERT_EQ(it::runGame(dir, {"--test", "icon", "--time", "30", "--size", "900x600"}, 120), 0);
    for (int n : {256, 64, 48, 32, 16}) {
        SCOPED_TRACE(n);
        PngImage img;
        ASSERT_TRUE(testsupport::readPng(dir + "/t_icon_" + std::to_string(n) + ".png", img));
        EXPECT_EQ(img.width, n);
        EXPECT_EQ(img.height, n);
        for (auto [i, j] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) EXPECT_EQ(img.at(i, j).a, 0);
        EXPECT_EQ(img.at(n / 2, n / 2).a, 255);
        EXPECT_EQ(img.at(n / 2, n - 1).a, 255);
    }
    // Against the painted landscape alone (no pictures in this process), the file differs only
    // in the band where the jet lies.
    PngImage file;
    ASSERT_TRUE(testsupport::readPng(dir + "/t_icon_256.png", file));
    avatars.clear();
    Image painted = makeIconImage(256);
    int inBand = 0, outside = 0;
    for (int j = 0; j < 256; j++)
        for (int i = 0; i < 256; i++) {
            const Color a = file.at(i, j), b = GetImageColor(painted, i, j);
            if (channelStep(a, b) <= 1 && std::abs(a.a - b.a) <= 1) continue;
            (j >= 51 && j < 180 ? inBand : outside)++;
        }
    UnloadImage(painted);
    EXPECT_GT(inBand, 256 * 20) << "the jet is on the icon";
    EXPECT_EQ(outside, 0);
}

}  // namespace
