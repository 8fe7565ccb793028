// The real game rendering fixed camera poses ("view" scenario): the runway from the approach, the
// city by day and at night, the river, Сулайман-Тоо and a hangar's shadow, read from the
// screenshot as a person would look at it. The screenshots are kept in build/tests/artefacts/.
#include <algorithm>
#include <string>

#include "integration/harness.h"
#include "raymath.h"
#include "support/png.h"
#include "world/terrain.h"

namespace {

constexpr int W = 1280, H = 760;

struct Pose {
    Vector3 eye, target;
};

std::string poseArg(const Pose &p) {
    char buf[160];
    snprintf(buf, sizeof buf, "%g,%g,%g,%g,%g,%g", p.eye.x, p.eye.y, p.eye.z, p.target.x, p.target.y, p.target.z);
    return buf;
}

// Runs the view scenario and loads its screenshot; the picture is copied to the artefacts.
testsupport::PngImage shoot(const std::string &name, const Pose &pose, const std::string &settings,
                            const std::vector<std::string> &extra = {}) {
    const std::string dir = it::scratchDir();
    it::writeFile(dir + "/settings.ini", settings);
    std::vector<std::string> args = {
        "--test", "view",   "--ip",     poseArg(pose), "--time",
        "6",      "--shot", "view.png", "--size",      std::to_string(W) + "x" + std::to_string(H)};
    args.insert(args.end(), extra.begin(), extra.end());
    testsupport::PngImage img;
    EXPECT_EQ(it::runGame(dir, args), 0) << it::readFile(dir + "/stderr.txt");
    EXPECT_TRUE(testsupport::readPng(dir + "/view.png", img)) << "no screenshot";
    const std::filesystem::path art = std::filesystem::path(ORL_WORK_DIR).parent_path() / "artefacts";
    std::filesystem::create_directories(art);
    std::filesystem::copy_file(dir + "/view.png", art / ("view_" + name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
    return img;
}

const std::string LOW = "quality=0\nshadows=0\nbloom=0\npost=1\n";

// Where a world point appears in the screenshot: the view scenario's camera has a 60° vertical
// field of view and looks from eye to target with y up.
Vector2 project(const Pose &p, Vector3 world) {
    const Matrix view = MatrixLookAt(p.eye, p.target, {0, 1, 0});
    const Matrix proj = MatrixPerspective(60 * DEG2RAD, (double)W / H, 0.6, 30000);
    const Quaternion clip = QuaternionTransform({world.x, world.y, world.z, 1}, MatrixMultiply(view, proj));
    return {(clip.x / clip.w * 0.5f + 0.5f) * W, (0.5f - clip.y / clip.w * 0.5f) * H};
}

Vector3 onGround(float x, float z, float lift = 0.3f) { return {x, rawHeight(x, z) + lift, z}; }

struct Mean {
    float r = 0, g = 0, b = 0;
    float lum() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// Mean colour of the (2k+1)² pixels around (x, y).
Mean patch(const testsupport::PngImage &img, Vector2 at, int k = 4) {
    Mean m;
    int n = 0;
    for (int y = (int)at.y - k; y <= (int)at.y + k; y++)
        for (int x = (int)at.x - k; x <= (int)at.x + k; x++) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const Color c = img.at(x, y);
            m.r += c.r, m.g += c.g, m.b += c.b, n++;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

std::string show(const Mean &m) {
    return "(" + std::to_string((int)m.r) + ", " + std::to_string((int)m.g) + ", " + std::to_string((int)m.b) + ")";
}

template <class Pred> int countIn(const testsupport::PngImage &img, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); y++)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); x++) n += pred(img.at(x, y));
    return n;
}

// Pixels a broken shader leaves: pure black (NaN) and magenta. The toast's lines under the
// objective panel (y 86 to about 140 at this size) are left out: their shadow is black by design
// and can show against the night sky, depending on whether the toast has faded at the shot.
void expectNoHoles(const testsupport::PngImage &img) {
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    auto isBlack = [](Color c) { return c.r == 0 && c.g == 0 && c.b == 0; };
    const int black = countIn(img, 0, 0, W, 80, isBlack) + countIn(img, 0, 145, W, H, isBlack);
    const int magenta = countIn(img, 0, 0, W, H, [](Color c) { return c.r > 200 && c.b > 200 && c.g < 60; });
    EXPECT_LT(black, W * H / 2000) << "black pixels";
    EXPECT_LT(magenta, W * H / 2000) << "magenta pixels";
}

// Parts of the picture the flight HUD leaves free: the sky between its top panels, and the
// middle of the lower picture between the attitude indicator and the help box.
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box SKY_BOXES[] = {{300, 20, 460, 60}, {820, 20, 1030, 60}};
constexpr Box GROUND = {190, 300, 930, 760};

template <class Pred> int countIn(const testsupport::PngImage &img, Box b, Pred pred) {
    return countIn(img, b.x0, b.y0, b.x1, b.y1, pred);
}

bool daySky(Color c) { return c.b > c.r + 40 && c.b > 150; }

// The day sky over the upper edge of the picture: bright and clearly blue (a cloud may cover some).
void expectDaySkyAtTop(const testsupport::PngImage &img) {
    for (const Box &b : SKY_BOXES) {
        const int area = (b.x1 - b.x0) * (b.y1 - b.y0);
        EXPECT_GT(countIn(img, b, daySky), area * 6 / 10)
            << "sky at x " << b.x0 << ".." << b.x1 << ": " << show(patch(img, {(b.x0 + b.x1) / 2.0f, 40}, 6));
    }
}

bool white(Color c) { return c.r > 190 && c.g > 190 && c.b > 190; }
// A lamp or a lit window: bright and warm. The gold place names of the HUD have almost no blue.
bool warmLight(Color c) { return c.r > 150 && c.g > 100 && c.b > 50 && c.r >= c.b + 20; }

TEST(View, RunwayFromTheApproach) {
    const Pose pose = {{0, 60, 1000}, {0, 12, 0}};
    const testsupport::PngImage img = shoot("runway", pose, LOW);
    ASSERT_EQ(img.width, W);
    expectNoHoles(img);
    expectDaySkyAtTop(img);

    // Plain asphalt between the centre line and the edge line: an even dark grey, not grass.
    for (float z : {450.0f, 250.0f})
        for (float x : {-10.0f, 10.0f}) {
            const Mean m = patch(img, project(pose, {x, 12.06f, z}), 1);
            const float hi = std::max({m.r, m.g, m.b}), lo = std::min({m.r, m.g, m.b});
            EXPECT_LT(hi - lo, 25) << "asphalt at " << x << ", " << z << " " << show(m);
            EXPECT_GT(m.lum(), 30) << show(m);
            EXPECT_LT(m.lum(), 150) << show(m);
        }
    // The grass beside the runway is green.
    const Mean grass = patch(img, project(pose, onGround(70, 500)), 3);
    EXPECT_GT(grass.g, grass.r + 10) << show(grass);
    EXPECT_GT(grass.g, grass.b + 10) << show(grass);

    // The white threshold bars at the near end, and none in the grass the same size beside them.
    const Vector2 a = project(pose, {-20, 12.06f, 695}), b = project(pose, {20, 12.06f, 640});
    const int bars = countIn(img, (int)a.x, (int)b.y, (int)b.x, (int)a.y + 1, white);
    const Vector2 ga = project(pose, onGround(40, 695)), gb = project(pose, onGround(80, 640));
    const int grassWhite = countIn(img, (int)ga.x, (int)gb.y, (int)gb.x, (int)ga.y + 1, white);
    EXPECT_GT(bars, 60) << "threshold bars";
    EXPECT_LT(grassWhite, bars / 10);
}

const Pose CITY = {{600, 300, 1200}, {0, 40, 3500}};
const Pose FIELDS = {{600, 300, -1500}, {3000, 40, -4500}};

// Warm light points on the ground.
int groundLights(const testsupport::PngImage &img) { return countIn(img, GROUND, warmLight); }

TEST(View, CityByDay) {
    const testsupport::PngImage img = shoot("city_day", CITY, LOW);
    ASSERT_EQ(img.width, W);
    expectNoHoles(img);
    expectDaySkyAtTop(img);
    // Facades and roofs stand out light against the ground near the camera (the far haze is
    // light too): far more of them than over the fields.
    const Box near = {GROUND.x0, 500, GROUND.x1, GROUND.y1};
    const int facades = countIn(img, near, white);
    const testsupport::PngImage fields = shoot("fields_day", FIELDS, LOW);
    const int fieldWhite = countIn(fields, near, white);
    EXPECT_GT(facades, 2500);
    EXPECT_GT(facades, 3 * fieldWhite + 500) << "city " << facades << ", fields " << fieldWhite;
}

TEST(View, CityAtNightIsFullOfLights) {
    const testsupport::PngImage city = shoot("city_night", CITY, LOW, {"--tod", "3"});
    const testsupport::PngImage fields = shoot("fields_night", FIELDS, LOW, {"--tod", "3"});
    ASSERT_EQ(city.width, W);
    ASSERT_EQ(fields.width, W);
    expectNoHoles(fields);
    // The night sky is dark blue, not the day's.
    const Mean sky = patch(city, {380, 40}, 6);
    EXPECT_LT(sky.lum(), 60) << show(sky);
    EXPECT_GE(sky.b, sky.r) << show(sky);
    const int cityLights = groundLights(city), fieldLights = groundLights(fields);
    EXPECT_GT(cityLights, 600);
    EXPECT_GT(cityLights, 10 * fieldLights + 300) << "city " << cityLights << ", fields " << fieldLights;
}

TEST(View, RiverCloseUp) {
    const float z = -2000, rx = riverX(z);
    const Pose pose = {{rx + 40, 40, z + 70}, {rx, 8, z}};
    const testsupport::PngImage img = shoot("river", pose, LOW);
    ASSERT_EQ(img.width, W);
    expectNoHoles(img);
    // Mid-stream the water is blue-green; the meadow 50 m from the centre line is not.
    const Mean water = patch(img, project(pose, {rx, rawHeight(rx, z), z}), 4);
    EXPECT_GT(water.b, water.r + 30) << "water " << show(water);
    const Vector2 bankAt = project(pose, onGround(rx + 50, z - 10));
    ASSERT_TRUE(bankAt.x > 0 && bankAt.x < W && bankAt.y > 0 && bankAt.y < H) << bankAt.x << ", " << bankAt.y;
    const Mean bank = patch(img, bankAt, 4);
    EXPECT_LT(bank.b, bank.g) << "bank " << show(bank);
}

TEST(View, SulaimanTooStandsAgainstTheSky) {
    const Vector3 peak = {-400, rawHeight(-400, 3300), 3300};
    const Pose pose = {{-400 + 700, 120, 3300 - 1500}, {-400, peak.y * 0.6f, 3300}};
    const testsupport::PngImage img = shoot("sulaiman", pose, LOW);
    ASSERT_EQ(img.width, W);
    expectNoHoles(img);
    ASSERT_GT(peak.y, 150) << "the mountain's summit";
    // Just under the summit the picture shows the mountain, not the sky; high above it, sky.
    const Mean rock = patch(img, project(pose, {peak.x, peak.y - 25, peak.z}), 3);
    const Mean sky = patch(img, project(pose, {peak.x, peak.y + 250, peak.z}), 3);
    EXPECT_GT(sky.b, sky.r + 40) << "sky " << show(sky);
    EXPECT_LT(rock.b, rock.r + 20) << "mountain " << show(rock);
}

// The hangar at (-108, -40) is 36 × 28 m and 13 m high; the day sun (0.45, 0.75, 0.35) throws its
// shadow about 8 m towards -x beside its west wall.
const Pose HANGAR = {{-190, 45, 10}, {-125, 12, -45}};
const Vector3 IN_SHADOW = {-130.5f, 12.1f, -42}, SUNLIT = {-150, 12.1f, -42};

TEST(View, HangarCastsAShadowAtHighQuality) {
    const std::string high = "quality=2\nshadows=1\nbloom=1\npost=1\n";
    const testsupport::PngImage img = shoot("hangar_shadow", HANGAR, high);
    ASSERT_EQ(img.width, W);
    expectNoHoles(img);
    const Mean shade = patch(img, project(HANGAR, onGround(IN_SHADOW.x, IN_SHADOW.z, 0)), 4);
    const Mean lit = patch(img, project(HANGAR, onGround(SUNLIT.x, SUNLIT.z, 0)), 4);
    EXPECT_LT(shade.lum(), 0.75f * lit.lum()) << "shadow " << show(shade) << ", sunlit " << show(lit);

    // The same view without shadows: the two patches are alike.
    const testsupport::PngImage flat = shoot("hangar_no_shadow", HANGAR, "quality=2\nshadows=0\nbloom=1\npost=1\n");
    const Mean a = patch(flat, project(HANGAR, onGround(IN_SHADOW.x, IN_SHADOW.z, 0)), 4);
    const Mean b = patch(flat, project(HANGAR, onGround(SUNLIT.x, SUNLIT.z, 0)), 4);
    EXPECT_GT(a.lum(), 0.8f * b.lum()) << "without shadows " << show(a) << " vs " << show(b);
}

}  // namespace
