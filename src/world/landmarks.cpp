// The city's landmarks, gates and labels.
#include "world/landmarks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/city.h"
#include "world/city_build.h"
#include "world/city_shapes.h"
#include "world/ferris.h"
#include "world/terrain.h"

namespace {

const Color BRONZE = {123, 90, 51, 255};
const Color PEDESTAL = {79, 75, 82, 255};
const Color STONE = {188, 182, 170, 255};
const Color POLE = {200, 204, 208, 255};
const Color FLAG = {216, 30, 38, 255};
const Color GRASS = {86, 140, 62, 255};
const Color TRUNK_GREEN = {70, 128, 58, 255};

// Tags travel through solid as floats and are compared with this before the cast to int, so
// callers pass float(tag) for a named box.
constexpr float NO_BOX = -2;       // tag value for parts that get no collision box
constexpr float FAR_SOLID_M = 32;  // m: shorter boxes have no far form

// Lowest ground under the centre and four corners of a w x d lot, minus 0.3 m.
float lotFoot(float x, float z, float w, float d) {
    // Index 0 is the centre, the rest the corners. Taking the lowest keeps a level foot from
    // floating over a slope: ground between 9.8 and 10.4 gives 9.5. With w and d zero the five
    // samples coincide, which foot() relies on.
    const float dx[5] = {0, -w / 2, w / 2, w / 2, -w / 2}, dz[5] = {0, -d / 2, -d / 2, d / 2, d / 2};
    float lo = 1e9f;
    for (int i = 0; i < 5; i++) lo = std::min(lo, groundHeight(x + dx[i], z + dz[i]));
    return lo - 0.3f;
}

void boxOf(float x, float z, float w, float d, float y0, float y1, int tag) {
    addCityBox({x - w / 2, y0, z - d / 2}, {x + w / 2, y1, z + d / 2}, tag);
}

// A facade block with its box.
void facadeBlock(float x, float z, float w, float d, float foot, float h, unsigned wall, unsigned roof, int tag) {
    addBlock(texBuilder(x, z), {x, foot, z}, w, d, h, hexColor(wall), hexColor(roof));
    boxOf(x, z, w, d, foot, foot + h, tag);
}

// A gable roof over the w by d rectangle at base, kept whole in the forms.
void roofOf(Vector3 base, float w, float d, float h, bool ridgeAlongX, Color roofColor, Color gableColor) {
    for (MeshBuilder *b : {&plainBuilder(base.x, base.z), &coarseBuilder(base.x, base.z), &farBuilder(base.x, base.z)})
        addGableRoof(*b, base, w, d, h, ridgeAlongX, roofColor, gableColor);
}

// A plain box from y0 to y1, with its collision box unless tag is NO_BOX. Its forms are the same box
// without a bottom, in the coarse forms always, in the far ones when it is at least FAR_SOLID_M long.
void solid(float x, float z, float w, float d, float y0, float y1, Color c, float tag) {
    MeshBuilder &b = plainBuilder(x, z);
    b.color = c;
    b.box({x, (y0 + y1) / 2, z}, {w, y1 - y0, d});
    addBlock(coarseBuilder(x, z), {x, y0, z}, w, d, y1 - y0, c, c);
    // The longer horizontal side decides, not the height: the bazaar's 34 m gate beam gets a far
    // form, its posts of 3.5 by 4 m don't.
    if (std::max(w, d) >= FAR_SOLID_M) addBlock(farBuilder(x, z), {x, y0, z}, w, d, y1 - y0, c, c);
    if (tag != NO_BOX) boxOf(x, z, w, d, y0, y1, int(tag));
}

void flagpole(float x, float z, float foot, float height, int tag) {
    MeshBuilder &b = plainBuilder(x, z);
    b.color = POLE;
    b.cylY({x, foot, z}, height, 0.12f, 0.08f, 6, true);
    b.color = FLAG;
    b.box({x + 1.3f, foot + height - 1.0f, z}, {2.4f, 1.5f, 0.05f});
    boxOf(x, z, 0.3f, 0.3f, foot, foot + height, tag);
}

// A bronze figure standing on top of y: legs, body and head.
void statue(float x, float z, float y, float scale, int tag) {
    MeshBuilder &b = plainBuilder(x, z);
    b.color = BRONZE;
    b.cylY({x, y, z}, 1.6f * scale, 0.35f * scale, 0.45f * scale, 10, true);
    // The parts overlap or touch: at scale 1 the legs end at 1.6, the body spans 1.5 to 3.3 and
    // the head 3.3 to 3.9, which is also the top of the box. Change a part and the box has to
    // follow.
    b.ellipsoid({x, y + 2.4f * scale, z}, {0.55f * scale, 0.9f * scale, 0.4f * scale}, 12);
    b.ellipsoid({x, y + 3.6f * scale, z}, {0.26f * scale, 0.3f * scale, 0.26f * scale}, 10);
    boxOf(x, z, 1.2f * scale, 1.2f * scale, y, y + 3.9f * scale, tag);
}

void university() {
    const int tag = nameId("Ошский госуниверситет");
    // The lot is shifted 40 m along z to take in the wings, so all three blocks share one foot and
    // their eaves line up.
    const float x = 180, z = 4010, foot = lotFoot(x, z + 40, 150, 100);
    facadeBlock(x, z, 150, 22, foot, 15, 0xF2E2C4, 0xB5402F, tag);
    roofOf({x, foot + 15, z}, 150, 22, 4.5f, true, hexColor(0xB5402F), hexColor(0xF2E2C4));
    boxOf(x, z, 150, 22, foot + 15, foot + 19.5f, tag);
    for (const float s : {-1.0f, 1.0f}) {
        // The wings sit flush: 64 + 11 reaches the main block's end at 75, and 4051 - 30 meets its
        // face at 4010 + 11.
        const float wx = x + 64 * s, wz = 4051;
        facadeBlock(wx, wz, 22, 60, foot, 15, 0xF2E2C4, 0xB5402F, tag);
        roofOf({wx, foot + 15, wz}, 22, 60, 3.5f, false, hexColor(0xB5402F), hexColor(0xF2E2C4));
        boxOf(wx, wz, 22, 60, foot + 15, foot + 18.5f, tag);
    }
}

void regionalMuseum() {
    const int tag = nameId("Ошский областной музей");
    nameId("Областной музей");
    const float x = -170, z = 3730, foot = lotFoot(x, z, 50, 40);
    facadeBlock(x, z, 50, 28, foot, 11, 0xEEDCB4, 0x8A7F70, tag);
    MeshBuilder &b = plainBuilder(x, z);
    b.color = hexColor(0xEEDCB4);
    for (int i = 0; i < 6; i++) {
        const float cx = x - 20 + 8 * (float)i;
        b.cylY({cx, foot, 3746}, 10, 0.6f, 0.5f, 10, true);
        boxOf(cx, 3746, 1.2f, 1.2f, foot, foot + 10, tag);
    }
    // The slab starts where the columns end, at foot + 10, and ends level with the facade's 11 m.
    // It reaches from 3742 to 3748, so it runs 2 m into the wall and leaves no gap.
    solid(x, 3745, 46, 6, foot + 10, foot + 11, hexColor(0xE4D2A8), float(tag));
    solid(x, 3747.5f, 46, 3, foot, foot + 0.5f, STONE, NO_BOX);
}

void veromiliMonument() {
    const int tag = nameId("памятник Веромили");
    nameId("Памятник Веромили");
    const float x = -40, z = 3880, foot = lotFoot(x, z, 44, 44);
    MeshBuilder &b = plainBuilder(x, z);
    b.color = STONE;
    b.cylY({x, foot, z}, 0.5f, 22, 22, 28, true);
    solid(x, z, 6, 6, foot + 0.5f, foot + 4, PEDESTAL, float(tag));
    // solid leaves the pedestal colour in the builder for this spot, so stone has to be set again
    // before the column.
    b.color = STONE;
    b.cylY({x, foot + 4, z}, 9, 1.1f, 0.9f, 12, true);
    boxOf(x, z, 2.2f, 2.2f, foot + 4, foot + 13, tag);
    statue(x, z, foot + 13, 1.4f, tag);
}

void cityHall() {
    const int tag = nameId("Мэрия города Ош");
    nameId("Мэрия города Ош");
    const float x = 60, z = 4470, foot = lotFoot(x, z, 80, 34);
    facadeBlock(x, z, 80, 30, foot, 18, 0xF4F3EE, 0x77787C, tag);
    facadeBlock(x, z, 24, 34, foot, 24, 0xF4F3EE, 0x77787C, tag);
    flagpole(x, z - 21, foot, 30, tag);
}

void bazaar() {
    const int tag = nameId("Ошский базар");
    const float x = 480, z = 3095, foot = lotFoot(x, z, 28, 120);
    const Color wall = hexColor(0xD9D2C3);
    // Walls stand only along the two long sides, which leaves the hall open from end to end. Inner
    // faces are at 13.25 - 0.75 = 12.5 m from the axis, the half width of the gate in
    // buildGatesAndLabels.
    solid(x - 13.25f, z, 1.5f, 120, foot, foot + 13, wall, float(tag));
    solid(x + 13.25f, z, 1.5f, 120, foot, foot + 13, wall, float(tag));
    // No box here: the one added below, from 12.6 to 18, takes in both this ceiling and the gable
    // roof.
    solid(x, z, 28, 120, foot + 12.6f, foot + 13, wall, NO_BOX);
    roofOf({x, foot + 13, z}, 28, 120, 5, false, hexColor(0x3D7FC4), wall);
    boxOf(x, z, 28, 120, foot + 12.6f, foot + 18, tag);
    const float gz = 3021, gfoot = lotFoot(x, gz, 34, 4);
    // The posts' inner faces are 15.25 - 1.75 = 13.5 m out and the beam's underside is at 14; the
    // bazaar gate is sized to both.
    for (const float s : {-1.0f, 1.0f}) solid(x + s * 15.25f, gz, 3.5f, 4, gfoot, gfoot + 17, wall, float(tag));
    solid(x, gz, 34, 4, gfoot + 14, gfoot + 17, hexColor(0x3D7FC4), float(tag));
    // Stalls along both sides of the square.
    const Color awnings[3] = {{214, 80, 60, 255}, {240, 190, 70, 255}, {70, 150, 200, 255}};
    int n = 0;
    for (const float sx : {420.0f, 540.0f}) {
        // Nine stalls a row, 2975 to 3215, each on its own foot so the row follows the ground.
        // Nine is a multiple of three, so both rows begin with the first awning colour.
        for (float sz = 2975; sz < 3240; sz += 30, n++) {
            const float f = lotFoot(sx, sz, 6, 4);
            solid(sx, sz, 6, 4, f, f + 2.6f, STONE, float(tag));
            solid(sx, sz, 7, 5, f + 2.6f, f + 2.9f, awnings[n % 3], NO_BOX);
        }
    }
}

void stadium() {
    const int tag = nameId("стадион им. Кордэло");
    const float x = -1150, z = 2250, foot = lotFoot(x, z, 140, 110);
    solid(x, z, 104, 68, foot, foot + 0.45f, GRASS, NO_BOX);
    const Color stand = {168, 170, 176, 255}, seats = {200, 60, 50, 255};
    for (const float s : {-1.0f, 1.0f}) {
        solid(x, z + s * 46, 120, 14, foot, foot + 9, stand, float(tag));
        solid(x, z + s * 43, 116, 6, foot + 9, foot + 9.3f, seats, NO_BOX);
        solid(x + s * 62, z, 12, 70, foot, foot + 6, stand, float(tag));
    }
    MeshBuilder &b = plainBuilder(x, z);
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sz : {-1.0f, 1.0f}) {
            const float mx = x + sx * 66, mz = z + sz * 52;
            b.color = {141, 147, 153, 255};
            b.cylY({mx, foot, mz}, 45, 0.6f, 0.4f, 8, true);
            b.color = {94, 99, 104, 255};
            b.box({mx, foot + 45.5f, mz}, {4, 1.2f, 1});
            boxOf(mx, mz, 1.2f, 1.2f, foot, foot + 46, tag);
            stadiumLights.push_back({mx, foot + 45.5f, mz});
        }
    }
}

void mall() {
    const int tag = nameId("ТРЦ Мегаполис");
    const float x = 1025.4231f, z = 4620, foot = lotFoot(x, z, 200, 110);
    facadeBlock(x, z + 5, 200, 100, foot, 16, 0xD8DCE0, 0x70747A, tag);
    facadeBlock(x, z + 10, 60, 40, foot + 16, 24, 0xC8CED6, 0x70747A, tag);
    solid(x, z - 50, 120, 10, foot, foot + 14, {92, 148, 188, 255}, float(tag));
    solid(x, z - 50, 124, 12, foot + 14, foot + 15, {230, 232, 236, 255}, float(tag));
}

void school() {
    const int tag = nameId("Школа им. Мелвино");
    const float cx = 1250, cz = 3350, foot = lotFoot(cx, cz, 150, 140);
    const unsigned wall = 0xF3EAD8, roof = 0x8A8F96;
    facadeBlock(1250, 3400, 96, 18, foot, 11.4f, wall, roof, tag);
    facadeBlock(1202, 3368, 18, 46, foot, 11.4f, wall, roof, tag);
    facadeBlock(1250, 3385, 20, 20, foot, 14.2f, wall, roof, tag);
    facadeBlock(1309, 3311, 34, 22, foot, 8.5f, wall, roof, tag);
    roofOf({1309, foot + 8.5f, 3311}, 34, 22, 2.6f, true, hexColor(0x2F6FC4), hexColor(wall));
    boxOf(1309, 3311, 34, 22, foot + 8.5f, foot + 11.1f, tag);
    // The yard: a raised floor fenced on its open sides.
    const float yx = 1250, yz = 3335, halfX = 39, halfZ = 22;
    // Stored as min x, max x, min z, max z: 1211, 1289, 3313, 3357.
    schoolFloor[0] = yx - halfX;
    schoolFloor[1] = yx + halfX;
    schoolFloor[2] = yz - halfZ;
    schoolFloor[3] = yz + halfZ;
    float yardTop = -1e9f;  // the floor stays above the ground everywhere in the yard
    // Nine samples, three by three over the yard, with the highest taken: ground peaking at 20
    // puts the floor at 20.5.
    for (const float sx : {-halfX, 0.0f, halfX})
        for (const float sz : {-halfZ, 0.0f, halfZ}) yardTop = std::max(yardTop, groundHeight(yx + sx, yz + sz));
    schoolFloorY = yardTop + 0.5f;
    // Set after the floor height, which it copies. spawnPeople places the school's crowd around
    // this point, so the school has to be built first.
    schoolYard = {yx, schoolFloorY, yz};
    solid(yx, yz, 2 * halfX, 2 * halfZ, foot, schoolFloorY, {176, 170, 160, 255}, NO_BOX);
    const Color fence = {214, 206, 190, 255};
    const float fy1 = schoolFloorY + 1.8f;
    // Two 30 m pieces centred 24 m either side cover 9 to 39 m, leaving an 18 m opening in the
    // middle. At 30 m each they fall short of FAR_SOLID_M and have no far form.
    for (const float s : {-1.0f, 1.0f}) solid(yx + s * 24, yz - halfZ, 30, 0.4f, foot, fy1, fence, float(tag));
    solid(yx + halfX, yz + 2, 0.4f, 2 * halfZ - 4, foot, fy1, fence, float(tag));
    const float trees[4][2] = {{-33, -16}, {-33, 16}, {33, 16}, {22, -16}};
    for (const auto &t : trees) {
        const Vector3 pos = {yx + t[0], schoolFloorY, yz + t[1]};
        addTree(plainBuilder(pos.x, pos.z), pos, 0.9f, TRUNK_GREEN);
        addTreeForm(pos, 0.9f, TRUNK_GREEN);
    }
    flagpole(yx, yz - halfZ + 3, schoolFloorY, 12, tag);
}

void housesOnSulaiman() {
    const int tag = nameId("Дом Тарисо");
    const float x = -385, z = 3290, foot = lotFoot(x, z, 10, 10);
    // The slab has to bridge a slope: it starts below the lowest sample and ends 0.2 m above the
    // highest. Ground from 100 to 103 gives a foot at 99.7 and a floor at 103.2.
    const float top = std::max({groundHeight(x, z), groundHeight(x - 5, z - 5), groundHeight(x + 5, z + 5),
                                groundHeight(x - 5, z + 5), groundHeight(x + 5, z - 5)});
    const float floor = top + 0.2f;
    solid(x, z, 10, 10, foot, floor, STONE, float(tag));
    solid(x, z, 8, 8, floor, floor + 4, {236, 228, 212, 255}, float(tag));
    MeshBuilder &b = plainBuilder(x, z);
    b.color = {70, 140, 190, 255};
    b.ellipsoid({x, floor + 4, z}, {3.6f, 3.2f, 3.6f}, 16);
    // The dome is centred on the roof, so only its upper half shows and it ends 3.2 m up. The
    // box's corners are 3.54 m from the axis, just inside the 3.6 m radius.
    boxOf(x, z, 5, 5, floor + 4, floor + 7.2f, tag);
}

void sulaimanMuseum() {
    const int tag = nameId("Музей Сулайман-Тоо");
    const float x = -420.77698f, z = 3064.7039f, foot = lotFoot(x, z, 36, 6);
    solid(x, z, 36, 6, foot, foot + 11, hexColor(0xDEDAD2), float(tag));
    const Color dark = hexColor(0x2C3036);
    // The dark panels are 0.1 m thick and centred 3.05 m out, so they lie on the outside of the
    // wall's face at 3 m instead of being hidden in it.
    solid(x, z - 3.05f, 6, 0.1f, foot + 0.3f, foot + 6, dark, NO_BOX);
    for (const float s : {-1.0f, 1.0f}) solid(x + s * 11, z - 3.05f, 4, 0.1f, foot + 3, foot + 7, dark, NO_BOX);
}

void elmariMonument() {
    const int tag = nameId("памятник Эльмари");
    const float x = -325, z = 4720, foot = lotFoot(x, z, 26, 26);
    MeshBuilder &b = plainBuilder(x, z);
    b.color = STONE;
    b.cylY({x, foot, z}, 0.6f, 13, 13, 28, true);
    b.color = hexColor(0x3F8FC0);
    b.cylY({x, foot + 0.6f, z}, 0.1f, 10.5f, 10.5f, 28, true);
    solid(x, z, 4, 4, foot + 0.6f, foot + 4, PEDESTAL, float(tag));
    statue(x, z, foot + 4, 1.2f, tag);
}

// A lot of no size: the ground at one point minus 0.3 m.
float foot(float x, float z) { return lotFoot(x, z, 0, 0); }

}  // namespace

void buildLandmarks() {
    university();
    regionalMuseum();
    veromiliMonument();
    cityHall();
    bazaar();
    stadium();
    mall();
    school();
    housesOnSulaiman();
    sulaimanMuseum();
    // buildGatesAndLabels reads the hub and radius set here, so it has to run after this function.
    buildFerris();
    elmariMonument();
}

// Rectangular windows span x; the wheel, passed along x, spans z.
static void addGate(Vector3 pos, Vector3 normal, float halfWidth, float bottom, float top, bool circular,
                    const char *text, int bonus) {
    // side is the horizontal direction across the opening, at right angles to the normals passed
    // below. For the wheel halfWidth is a radius, and bottom and top stay 0.
    const Vector3 side = circular ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    gates.push_back({pos, normal, side, halfWidth, bottom, top, circular, text, bonus, false});
}

void buildGatesAndLabels() {
    // The lotFoot arguments repeat those in bazaar, so the gate stands on the hall's own foot.
    // 12.5 is the inner wall face and 12 stays under the ceiling at 12.6.
    addGate({480, lotFoot(480, 3095, 28, 120), 3095}, {0, 0, 1}, 12.5f, 0.5f, 12, false, "Пролёт через крытый рынок!",
            250);
    addGate({480, lotFoot(480, 3021, 34, 4), 3021}, {0, 0, 1}, 13.5f, 0.5f, 13.8f, false, "Сквозь ворота базара!", 150);
    // Before buildFerris the radius is 0 and the gate's would be -1.5.
    addGate(ferris.hub, {1, 0, 0}, ferris.radius - 1.5f, 0, 0, true, "Сквозь колесо обозрения!", 300);

    const float wheelBase = ferris.hub.y - 27;
    const float river = rawHeightNoRiver(658.82025f, 3700) - 3.5f;
    const Label PLACES[] = {
        {"Ошский госуниверситет", {180, lotFoot(180, 4050, 150, 100) + 32, 4010}, 2600, true},
        {"Областной музей", {-170, foot(-170, 3730) + 26, 3730}, 1600, false},
        {"Памятник Веромили", {-40, foot(-40, 3880) + 28, 3880}, 1300, false},
        {"Мэрия города Ош", {60, lotFoot(60, 4470, 80, 34) + 36, 4470}, 2200, true},
        {"Ошский базар (Жайма)", {480, foot(480, 3095) + 32, 3095}, 1800, true},
        {"Крытый рынок — пролетите насквозь", {480, foot(480, 3021) + 24, 3021}, 700, false},
        {"Стадион им. Кордэло", {-1150, foot(-1150, 2250) + 60, 2250}, 2600, true},
        {"ТРЦ «Мегаполис»", {1025.4231f, foot(1025.4231f, 4620) + 52, 4620}, 2400, false},
        {"Школа им. Мелвино", {1250, foot(1250, 3350) + 30, 3350}, 2000, true},
        {"Сулайман-Тоо", {-400, groundHeight(-400, 3300) + 45, 3300}, 6000, true},
        {"Дом Тарисо", {-385, groundHeight(-385, 3290) + 16, 3290}, 900, false},
        {"Музей Сулайман-Тоо", {-420.77698f, foot(-420.77698f, 3064.7039f) + 20, 3064.7039f}, 1200, false},
        {"Парк Ферсили", {758.48926f, wheelBase + 40, 4100}, 2000, true},
        {"Парк Эльмари", {-325, foot(-325, 4770) + 30, 4770}, 1800, true},
        {"Парк Ак-Буура", {355.4816f, foot(355.4816f, 2500) + 30, 2500}, 1800, true},
        {"Река Ак-Буура", {658.82025f, river + 25, 3700}, 2000, false},
        {"Аэропорт Ош", {-60, 57, -100}, 4500, true},
        {"Керме-Тоо", {-3300, rawHeightNoRiver(-3300, 5000) + 60, 5000}, 7000, true},
        {"мкр. Тулейкен", {-2200, 60, 3900}, 2200, false},
        {"мкр. Анар", {-1600, 60, 4500}, 2200, false},
        {"мкр. Западный", {-1900, 60, 4950}, 2200, false},
        {"Черемушки", {1650, 60, 2450}, 2200, false},
        {"Ош", {0, 600, 3600}, 12000, true},
    };
    // Replaces the old labels, whereas addGate appends: a second call would leave the labels as
    // they are and double the gates.
    labels.assign(std::begin(PLACES), std::end(PLACES));
    // Position 0 makes rfind a prefix test, so a district has to keep its prefix, or be named
    // here, to be set 55 m above its ground; the others keep their height from the table.
    for (Label &l : labels)
        if (l.text.rfind("мкр", 0) == 0 || l.text == "Черемушки") l.pos.y = groundHeight(l.pos.x, l.pos.z) + 55;
}
