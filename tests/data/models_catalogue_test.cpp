// The catalogue read from models/ in a scratch working folder: the report line, files that fail
// and are counted, the settings files written with defaults and read back with their limits,
// the user-plane rows of DEFS, and the placement of objects on the ground.
#include <epoxy/gl.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "data/model_paths.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "models_fixture.h"
#include "world/terrain.h"

using namespace models_test;

namespace {

class Catalogue : public ModelsGl {
protected:
    void TearDown() override {
        // DEFS and S are globals that outlive a test. Without the rebuild and the cleared file
        // name, the user planes and the selection of one test would reach the next.
        ModelsGl::TearDown();
        rebuildDefs();
        S.planefile[0] = 0;
    }
};

// A unit cube with a corner at the origin and no materials: six quads, which split into 12
// triangles.
const char *CUBE_OBJ = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                       "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";

TEST_F(Catalogue, EmptyFoldersAreCreatedAndReportZero) {
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 0, объектов: 0");
    EXPECT_TRUE(DirectoryExists("models/planes"));
    EXPECT_TRUE(DirectoryExists("models/objects"));
    // Four rows are built in; the rows of user planes follow them, so the first user plane has
    // index 4.
    EXPECT_EQ(DEFS.size(), 4u);
    EXPECT_TRUE(customPlanes.empty());
    EXPECT_TRUE(placedObjects.empty());
    EXPECT_EQ(userPlaneFile(0), "");
}

// A plain TEST, since the format list needs neither a window nor a models folder. The Assimp build
// adds four formats to the ones that are read without it.
TEST(ModelFormats, NameEveryExtensionTheScanLists) {
#ifdef ORL_ASSIMP
    EXPECT_EQ(modelFormats(), "Форматы: OBJ, STL, GLB, GLTF, DAE, FBX, 3DS, PLY");
#else
    EXPECT_EQ(modelFormats(), "Форматы: OBJ, STL, GLB, GLTF");
#endif
}

// Planes give two good files and three bad ones, objects one good and one bad, hence 2, 1 and 4.
// The report names the failures of the planes first, in name order, and then those of the objects.
TEST_F(Catalogue, BrokenFilesAreSkippedAndCountedInTheReport) {
    const std::string box = binaryStl(boxTris(8, 1, 6));
    writeBytes("models/planes/zeta.stl", box);
    writeBytes("models/planes/Alpha.obj", CUBE_OBJ);
    // A binary STL stores 50 bytes for each triangle, so cutting 20 bytes leaves the last of the
    // 12 incomplete. The whole file is refused instead of loading the 11 that are whole.
    writeBytes("models/planes/truncated.stl", box.substr(0, box.size() - 20));
    // With three vertices, index 4 lies past the end, 0 is not valid because OBJ counts from 1,
    // and -9 reaches back before the first. Both faces drop out, which leaves a file without
    // triangles rather than a read error.
    writeBytes("models/planes/indices.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 0 -9 3\n");
    // The length 12 is given because the header contains zero bytes, at which a plain C string
    // would end.
    writeBytes("models/planes/broken.glb", std::string("glTF\x02\0\0\0\xff\xff\xff\x7f", 12));
    // An extension that is not a model format is passed over: the file is neither loaded nor
    // counted as a failure.
    writeBytes("models/planes/notes.txt", "not a model");
    writeBytes("models/objects/tower.stl", asciiStl(boxTris(2, 2, 9)));
    writeBytes("models/objects/empty.obj", "# nothing\n");
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 2, объектов: 1, не удалось загрузить: 4 (broken.glb — ошибка в файле; "
                            "indices.obj — нет треугольников; truncated.stl — нет треугольников; "
                            "empty.obj — нет треугольников)");
    ASSERT_EQ(customPlanes.size(), 2u);
    EXPECT_EQ(customPlanes[0].name, "Alpha") << "sorted by name in byte order";
    EXPECT_EQ(customPlanes[1].name, "zeta");
    EXPECT_EQ(customPlanes[0].file, "Alpha.obj");
    EXPECT_TRUE(customPlanes[0].isObj);
    EXPECT_TRUE(customPlanes[1].isStl);
    EXPECT_EQ(customPlanes[1].path, "models/planes/zeta.stl");
    EXPECT_EQ(customPlanes[1].iniPath, "models/planes/zeta.ini");
    EXPECT_EQ(customPlanes[1].triCount, 12);
    ASSERT_EQ(customObjects.size(), 1u);
    EXPECT_EQ(customObjects[0].name, "tower");
    EXPECT_TRUE(FileExists("models/planes/zeta.ini"));
    EXPECT_TRUE(FileExists("models/objects/tower.ini"));
    // A model that failed gets no settings file, so broken files leave nothing beside them.
    for (const char *failed : {"truncated", "indices", "broken"})
        EXPECT_FALSE(FileExists((std::string("models/planes/") + failed + ".ini").c_str())) << failed;
    // The index counts user planes from 0 and not rows of DEFS. Past either end the answer is an
    // empty string, so callers need no range check of their own.
    EXPECT_EQ(userPlaneFile(1), "zeta.stl");
    EXPECT_EQ(userPlaneFile(2), "");
    EXPECT_EQ(userPlaneFile(-1), "");
}

// The same glTF loads while its buffer lies beside it, and fails once it names a buffer one folder up.
TEST_F(Catalogue, GltfPlaneLoadsButNotWithABufferOutsideItsFolder) {
    writeGltfTriangle("models/planes", false);
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 1, объектов: 0");
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_EQ(customPlanes[0].file, "tri.gltf");
    EXPECT_EQ(customPlanes[0].triCount, 1);
    // This rewrites the same glTF, now naming a buffer that lands in models/. The old tri.bin is
    // removed next, so that no copy in the plane's folder can be picked up instead.
    writeGltfTriangle("models/planes", false, "../tri.bin");
    std::filesystem::remove("models/planes/tri.bin");
    // Proves that the named buffer exists. The load must fail because the buffer lies outside the
    // folder, not because it is missing.
    ASSERT_TRUE(FileExists("models/tri.bin"));
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 0, объектов: 0, не удалось загрузить: 1 (tri.gltf — ошибка в файле)");
}

// Collects just the textures a model owns. The default texture is shared between models and stays
// alive after an unload, so its id must not be in this list.
std::vector<unsigned> ownTextures(const std::vector<CustomModel> &models) {
    std::vector<unsigned> ids;
    for (const CustomModel &m : models)
        for (const ModelPart &p : m.parts)
            if (p.ownTex) ids.push_back(p.tex.id);
    return ids;
}

// GL reuses freed names: a texture of the first scan that is not one of the second's must be gone.
TEST_F(Catalogue, ARescanAndTheFinalUnloadFreeTheGltfTextures) {
    writeTexturedGltfQuad("models/planes", "quad", "skin.png");
    writeRedOverGreen("models/planes/skin.png");
    writeTexturedGltfQuad("models/objects", "sign", "skin.png");
    writeRedOverGreen("models/objects/skin.png");
    loadCustomModels();
    // The ids are copied out before the next scan, which replaces both lists and with them the
    // record of what the first scan made.
    const std::vector<unsigned> first = ownTextures(customPlanes), firstObjects = ownTextures(customObjects);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(firstObjects.size(), 1u);
    loadCustomModels();
    std::vector<unsigned> second = ownTextures(customPlanes), secondObjects = ownTextures(customObjects);
    second.insert(second.end(), secondObjects.begin(), secondObjects.end());
    for (unsigned id : {first[0], firstObjects[0]}) {
        const bool reused = std::find(second.begin(), second.end(), id) != second.end();
        EXPECT_TRUE(reused || !glIsTexture(id)) << "texture " << id << " of the first scan is still alive";
    }
    // Nothing is loaded after this, so no id can have been handed out again, and the check below
    // needs no exception for reuse.
    unloadCustom(customPlanes);
    unloadCustom(customObjects);
    for (unsigned id : second) EXPECT_FALSE(glIsTexture(id)) << "texture " << id << " outlives the unload";
}

// The scan's output is compared byte for byte, so spacing, the three decimals of size and the
// comments all count. The comments stand behind the values, and reading must cut them off again.
const char *PLANE_INI = "; Настройки модели «jet.stl» для игры «Орлиндар»\n"
                        "name=jet\n"
                        "base=0        ; физика: 0 Стриж, 1 Беркут (пулемёты), 2 Сокол (пушка, форсаж)\n"
                        "size=1.000     ; множитель размера (1 = авто)\n"
                        "rotate=0      ; поворот вокруг вертикали, градусы\n"
                        "flip=0        ; 1 — перевернуть вверх ногами\n"
                        "zup=-1         ; -1 авто, 1 — у модели ось Z вверх (как в SketchUp), 0 — ось Y вверх\n";

// An object has no base line. Its x and z are commented out, so a fresh file leaves the object to
// the automatic placement until a player uncomments them.
const char *OBJECT_INI =
    "; Настройки модели «hut.obj» для игры «Орлиндар»\n"
    "name=hut\n"
    "size=1.000     ; множитель размера (1 = авто)\n"
    "rotate=0      ; поворот вокруг вертикали, градусы\n"
    "flip=0        ; 1 — перевернуть вверх ногами\n"
    "zup=-1         ; -1 авто, 1 — у модели ось Z вверх (как в SketchUp), 0 — ось Y вверх\n"
    "; x=0\n"
    "; z=0      ; раскомментируйте, чтобы поставить объект в нужное место (K в игре — координаты)\n"
    "collide=1     ; 1 — в объект можно врезаться\n";

TEST_F(Catalogue, NewModelsGetSettingsFilesWithTheDefaults) {
    writeBytes("models/planes/jet.stl", binaryStl(boxTris(8, 1, 6)));
    writeBytes("models/objects/hut.obj", CUBE_OBJ);
    loadCustomModels();
    EXPECT_EQ(readBytes("models/planes/jet.ini"), PLANE_INI);
    EXPECT_EQ(readBytes("models/objects/hut.ini"), OBJECT_INI);
}

TEST_F(Catalogue, AnExistingSettingsFileIsNotRewrittenByTheScan) {
    writeBytes("models/planes/jet.stl", binaryStl(boxTris(8, 1, 6)));
    // One key alone: the other settings keep their defaults in memory, and the scan must not add
    // the missing lines to the player's file.
    writeBytes("models/planes/jet.ini", "size=2\n");
    loadCustomModels();
    EXPECT_EQ(readBytes("models/planes/jet.ini"), "size=2\n");
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_FLOAT_EQ(customPlanes[0].size, 2);
    // The box has z up and its longer horizontal side, 8, is scaled to 11 m; size 2 makes that 22
    // m along z.
    EXPECT_NEAR(customPlanes[0].bmax.z - customPlanes[0].bmin.z, 22, 1e-3) << "size 2 doubles the 11 m";
}

struct IniCase {
    // The full contents of the settings file; the fields after it are the values expected once it
    // has been read.
    const char *what, *text;
    int base, zup;
    float size, rotate;
    // hasXZ expects both x and z to be readable, finite numbers. One of them alone leaves the
    // object to the automatic placement.
    bool flip, hasXZ, collide;
    const char *name;
};

void PrintTo(const IniCase &c, std::ostream *os) { *os << c.what; }

// Reading settings touches no GL state, so these cases run without the hidden window.
class IniValues : public testing::TestWithParam<IniCase> {};

TEST_P(IniValues, KeysAreAppliedWithinTheirLimits) {
    const IniCase &c = GetParam();
    const std::string dir = scratch();
    CustomModel m;
    // A name set beforehand shows whether an empty or absent name line leaves the old one in
    // place.
    m.name = "default";
    m.iniPath = dir + "/m.ini";
    writeBytes(m.iniPath, c.text);
    applyModelIni(m);
    EXPECT_EQ(m.base, c.base);
    EXPECT_EQ(m.zup, c.zup);
    EXPECT_FLOAT_EQ(m.size, c.size);
    EXPECT_FLOAT_EQ(m.rotate, c.rotate);
    EXPECT_EQ(m.flip, c.flip);
    EXPECT_EQ(m.hasXZ, c.hasXZ);
    EXPECT_EQ(m.collide, c.collide);
    EXPECT_EQ(m.name, c.name);
}

// The limits are 0..2 for base, -1..1 for zup and 0.01..100 for size, and values outside are
// pulled to the nearest one, even those too big for their type such as 1e999. Text that is no
// number, and NaN, keep the default. Infinity is clamped for size but ignored for rotate. The
// angle is not wrapped, so -450 stays, and a flip of 2 counts as true.
INSTANTIATE_TEST_SUITE_P(
    Table, IniValues,
    testing::Values(
        IniCase{"missingFile", "", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"limitsHigh", "size=500\nbase=3\nzup=7\n", 2, 1, 100, 0, false, false, true, "default"},
        IniCase{"limitsLow", "size=0.0001\nbase=-2\nzup=-5\n", 0, -1, 0.01f, 0, false, false, true, "default"},
        IniCase{"values", "name=Мой самолёт ; comment\nrotate=-450\nflip=2\ncollide=0\nzup=0\nbase=1\n", 1, 0, 1, -450,
                true, false, false, "Мой самолёт"},
        IniCase{"emptyNameKeepsDefault", "name=\n", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"onlyX", "x=100\n", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"xAndZ", "x=100\nz=-40\n", 0, -1, 1, 0, false, true, true, "default"},
        IniCase{"commentedXZ", "; x=0\n; z=0\n", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"notNumbers", "size=abc\nbase=x\nx=1\nz=nope\n", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"notFinite", "size=nan\nrotate=inf\nx=nan\nz=0\n", 0, -1, 1, 0, false, false, true, "default"},
        IniCase{"infiniteSizeClamped", "size=inf\n", 0, -1, 100, 0, false, false, true, "default"},
        IniCase{"beyondTheNumberRangeClamped", "size=1e999\nbase=99999999999\nzup=-99999999999\n", 2, -1, 100, 0, false,
                false, true, "default"},
        IniCase{"unreadableIntegersKeepTheDefaults", "zup=abc\ncollide=yes\nflip=x\n", 0, -1, 1, 0, false, false, true,
                "default"},
        IniCase{"byteOrderMarkBeforeTheName", "\xEF\xBB\xBFname=Як-52\r\n", 0, -1, 1, 0, false, false, true, "Як-52"},
        IniCase{"quotedNameKeepsItsSemicolon", "name=\"Як; вариант 2\" ; comment\n", 0, -1, 1, 0, false, false, true,
                "Як; вариант 2"}),
    [](const testing::TestParamInfo<IniCase> &i) { return std::string(i.param.what); });

// Written bare, each of these would be at risk: a semicolon starts a comment, outer spaces can be
// trimmed and quotes can be taken for delimiters. Writer and reader must agree on how such names
// are protected.
TEST(ModelIni, AwkwardNamesSurviveAWriteAndARead) {
    const std::string dir = scratch();
    for (const char *name : {"Як; вариант 2", "\"кавычки\"", " с пробелом ", "a=b", "; только комментарий"}) {
        CustomModel a;
        a.file = "m.obj";
        a.iniPath = dir + "/m.ini";
        a.name = name;
        saveModelIni(a);
        // A fresh model, so the name can come from nowhere but the file.
        CustomModel b;
        b.iniPath = a.iniPath;
        applyModelIni(b);
        EXPECT_EQ(b.name, name);
    }
}

// The same values are saved once as a plane and once as an object. What a kind does not write must
// come back as the default: base and collide differ from theirs on purpose, so a line too many
// would show.
TEST(ModelIni, WrittenValuesReadBackTheSame) {
    const std::string dir = scratch();
    for (bool isPlane : {true, false}) {
        CustomModel a;
        a.file = "m.obj";
        a.iniPath = dir + (isPlane ? "/p.ini" : "/o.ini");
        a.isPlane = isPlane;
        a.name = "Ласточка";
        a.base = 2;
        // The file keeps three decimals, and 0.125 fits them exactly. A finer value would not come
        // back equal.
        a.size = 0.125f;
        a.rotate = 90;
        a.flip = true;
        a.zup = 1;
        a.hasXZ = true;
        a.x = -1200;
        a.z = 345;
        a.collide = false;
        saveModelIni(a);
        CustomModel b;
        b.iniPath = a.iniPath;
        applyModelIni(b);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.base, isPlane ? 2 : 0) << "objects have no base";
        EXPECT_FLOAT_EQ(b.size, a.size);
        EXPECT_FLOAT_EQ(b.rotate, a.rotate);
        EXPECT_EQ(b.flip, a.flip);
        EXPECT_EQ(b.zup, a.zup);
        EXPECT_EQ(b.hasXZ, !isPlane) << "only objects have a position";
        // a.collide is false, so reading true for a plane means that no line was written and the
        // default stood.
        EXPECT_EQ(b.collide, isPlane) << "planes have no collide line";
        if (!isPlane) {
            EXPECT_FLOAT_EQ(b.x, -1200);
            EXPECT_FLOAT_EQ(b.z, 345);
        }
    }
    std::string text = readBytes(dir + "/o.ini");
    // Once an object has a position, x and z are written as live lines instead of the commented
    // zeros of a new file.
    EXPECT_NE(text.find("\nx=-1200\nz=345      ; координаты на острове (клавиша K в игре показывает ваши)\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nsize=0.125     ;"), std::string::npos);
}

// The folder does not exist. Saving has to give up quietly, without throwing and without creating
// the folders on the way.
TEST(ModelIni, UnwritableFileIsSkipped) {
    CustomModel m;
    m.iniPath = scratch() + "/no/such/folder/m.ini";
    saveModelIni(m);
    EXPECT_FALSE(FileExists(m.iniPath.c_str()));
}

// Players name their files in Russian: the names reach the file system as UTF-8 everywhere.
TEST_F(Catalogue, CyrillicFileNamesLoadAndKeepTheirSettingsFiles) {
    writeBytes("models/planes/Ястреб.stl", binaryStl(boxTris(8, 1, 6)));
    writeBytes("models/objects/Юрта.obj", CUBE_OBJ);
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 1, объектов: 1");
    ASSERT_EQ(customPlanes.size(), 1u);
    ASSERT_EQ(customObjects.size(), 1u);
    EXPECT_EQ(customPlanes[0].file, "Ястреб.stl");
    EXPECT_EQ(customObjects[0].name, "Юрта");
    EXPECT_NE(readBytes("models/planes/Ястреб.ini").find("«Ястреб.stl»"), std::string::npos);
    EXPECT_NE(readBytes("models/objects/Юрта.ini").find("name=Юрта"), std::string::npos);
    // The file is replaced and scanned again, so the path of the settings must also work for
    // reading and not just for the writing above.
    writeBytes("models/planes/Ястреб.ini", "name=Свой ястреб\nbase=2\n");
    loadCustomModels();
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_EQ(customPlanes[0].name, "Свой ястреб");
    EXPECT_EQ(customPlanes[0].base, 2);
}

// The settings path is the model's name without its extension, so plane.obj and plane.stl both
// lead to plane.ini. They take the same name and base and are told apart by file alone.
TEST_F(Catalogue, SameNameInTwoFormatsSharesOneSettingsFile) {
    writeBytes("models/planes/plane.obj", CUBE_OBJ);
    writeBytes("models/planes/plane.stl", binaryStl(boxTris(1, 1, 1)));
    writeBytes("models/planes/plane.ini", "name=Общий\nbase=1\n");
    loadCustomModels();
    ASSERT_EQ(customPlanes.size(), 2u);
    for (const CustomModel &m : customPlanes) {
        EXPECT_EQ(m.iniPath, "models/planes/plane.ini");
        EXPECT_EQ(m.name, "Общий");
        EXPECT_EQ(m.base, 1);
    }
    EXPECT_NE(customPlanes[0].file, customPlanes[1].file);
}

// The order of DEFS follows the display names, not the file names. b.obj is called "b", whose byte
// 0x62 is below the first byte of a Cyrillic letter in UTF-8, so it takes row 4 and a.stl, named
// in Russian, takes row 5.
TEST_F(Catalogue, UserPlanesBecomeRowsOfDefsOnTheirBase) {
    writeBytes("models/planes/a.stl", binaryStl(boxTris(8, 1, 6)));
    writeBytes("models/planes/a.ini", "base=1\nname=Первый\nzup=0\n");
    writeBytes("models/planes/b.obj", CUBE_OBJ);
    loadCustomModels();
    ASSERT_EQ(DEFS.size(), 6u);
    ASSERT_EQ(customPlanes[0].file, "b.obj") << "Cyrillic bytes sort after Latin ones";
    const AircraftDef &d = DEFS[5];
    EXPECT_EQ(d.name, "Первый");
    EXPECT_EQ(d.klass, "Своя модель");
    EXPECT_EQ(d.desc, "a.stl");
    // Guns and thrust are copied from the built-in aircraft that base names; the geometry below
    // comes from the model itself.
    EXPECT_EQ(d.guns, AC[1].guns);
    EXPECT_FLOAT_EQ(d.thrust, AC[1].thrust);
    // The 8 x 1 x 6 box with y up is scaled by 11 / 8 = 1.375. Centred, it reaches 0.6875 below
    // its middle, so gearH is 0.7375. The span is 6 * 1.375 = 8.25, which puts the wing tip at
    // 4.125.
    EXPECT_FLOAT_EQ(d.gearH, 0.05f - customPlanes[1].bmin.y);
    EXPECT_FLOAT_EQ(d.tipX, 0.5f * (customPlanes[1].bmax.x - customPlanes[1].bmin.x));
    EXPECT_FLOAT_EQ(DEFS[4].thrust, AC[0].thrust) << "the default base is the trainer";
    // bombCapacity takes a row of DEFS and, for a user plane, follows its base: row 5 flies on
    // base 1 and row 4 on base 0.
    EXPECT_EQ(bombCapacity(5), 4);
    EXPECT_EQ(bombCapacity(4), 0) << "a user plane on the trainer carries no bombs";
    // The choice is stored as a file name, since a row number would point to another plane as soon
    // as a model is added or removed.
    copyName(S.planefile, "b.obj", sizeof S.planefile);
    EXPECT_EQ(selectedType(), 4);

    // A new model sorted before both renumbers them; the selection follows the file name.
    writeBytes("models/planes/0first.stl", binaryStl(boxTris(1, 1, 1)));
    loadCustomModels();
    ASSERT_EQ(DEFS.size(), 7u);
    EXPECT_EQ(userPlaneFile(0), "0first.stl");
    // "0" sorts before "b", so b.obj moves from row 4 to 5 and a.stl from 5 to 6. The stored file
    // name still finds b.obj.
    EXPECT_EQ(selectedType(), 5);
    EXPECT_EQ(DEFS[6].name, "Первый");
    EXPECT_EQ(bombCapacity(6), 4);
}

TEST_F(Catalogue, ObjectsStandInALaneOrWhereTheirSettingsPutThem) {
    // Filled before the scan, because loadCustomModels sets the objects on the ground.
    fillHeightCache();
    writeBytes("models/objects/a.obj", CUBE_OBJ);                      // 1 x 1 x 1 m
    writeBytes("models/objects/b.stl", binaryStl(boxTris(4, 10, 2)));  // z up: 10 wide, 4 deep, 2 high
    writeBytes("models/objects/c.obj", CUBE_OBJ);
    writeBytes("models/objects/c.ini", "x=500\nz=-300\ncollide=0\n");
    writeBytes("models/objects/d.obj", CUBE_OBJ);
    writeBytes("models/objects/d.ini", "x=500\n");
    loadCustomModels();
    ASSERT_EQ(placedObjects.size(), 4u);
    // The lane starts at z = 220 and its objects have their right edge at x = -190, with 25 m
    // between them. The first, 1 m deep, has its centre at 220.5. The second is 10 wide and 4
    // deep, so its centre is at x = -195 and z = 220 + 1 + 25 + 2 = 248. The third has its own
    // place and uses up no room, and the fourth gives x alone, so it goes to the lane at 275.5.
    struct Want {
        float x, z;
    } want[4] = {{-190.5f, 220.5f}, {-195, 220 + 1 + 25 + 2}, {500, -300}, {-190.5f, 220 + 1 + 25 + 4 + 25 + 0.5f}};
    for (int i = 0; i < 4; i++) {
        const PlacedObject &p = placedObjects[size_t(i)];
        const CustomModel &m = customObjects[size_t(i)];
        EXPECT_EQ(p.model, i);
        EXPECT_FLOAT_EQ(p.pos.x, want[i].x) << m.name;
        EXPECT_FLOAT_EQ(p.pos.z, want[i].z) << m.name;
        // Starts above any ground height, so the first corner replaces it; the loops then take the
        // lowest ground under the four corners of the footprint.
        float hmin = 1e30f;
        for (float cx : {p.pos.x + m.bmin.x, p.pos.x + m.bmax.x})
            for (float cz : {p.pos.z + m.bmin.z, p.pos.z + m.bmax.z}) hmin = std::min(hmin, groundHeight(cx, cz));
        // The object goes down to its lowest corner, but at most 3 m below the ground at its
        // centre, and then 0.2 m further. With the centre at 100, a lowest corner of 99 gives 98.8
        // and one of 90 gives 96.8.
        EXPECT_FLOAT_EQ(p.pos.y, std::max(groundHeight(p.pos.x, p.pos.z) - 3, hmin) - 0.2f) << m.name;
        EXPECT_LT(p.pos.y, groundHeight(p.pos.x, p.pos.z)) << m.name << ": sunk a little";
        EXPECT_FLOAT_EQ(p.boxMin.x, p.pos.x + m.bmin.x);
        EXPECT_FLOAT_EQ(p.boxMax.y, p.pos.y + m.bmax.y);
        EXPECT_FLOAT_EQ(p.boxMax.z, p.pos.z + m.bmax.z);
    }
    EXPECT_FALSE(customObjects[2].collide);
    EXPECT_TRUE(customObjects[3].collide);
}

// Over a steep slope the lowest corner would bury the object: it is held at 3 m below its centre.
TEST_F(Catalogue, ObjectOnASteepSlopeSinksAtMostThreeMetres) {
    fillHeightCache();
    // A grid search for the steepest place, so the test does not depend on fixed coordinates in
    // the terrain.
    float bestX = 0, bestZ = 0, bestDrop = 0;
    for (float x = -5000; x <= 5000; x += 250)
        for (float z = -5000; z <= 5000; z += 250) {
            // The corners are taken 20 m from the centre because the object placed below is 40 x
            // 40 m; the drop is measured under the very footprint that will stand there.
            const float drop =
                groundHeight(x, z) - std::min({groundHeight(x - 20, z - 20), groundHeight(x + 20, z - 20),
                                               groundHeight(x - 20, z + 20), groundHeight(x + 20, z + 20)});
            if (drop > bestDrop) bestDrop = drop, bestX = x, bestZ = z;
        }
    // At 3 m or less the limit would not apply, and the height below would follow the lowest
    // corner instead.
    ASSERT_GT(bestDrop, 3) << "the valley has slopes steeper than 3 m over 20 m";
    writeBytes("models/objects/wide.stl", binaryStl(boxTris(40, 40, 1)));
    // The cast to int loses nothing, since the search steps through whole multiples of 250.
    writeBytes("models/objects/wide.ini",
               "x=" + std::to_string(int(bestX)) + "\nz=" + std::to_string(int(bestZ)) + "\n");
    loadCustomModels();
    ASSERT_EQ(placedObjects.size(), 1u);
    // 3.2 is the limit of 3 m plus the 0.2 m by which objects are sunk.
    EXPECT_NEAR(placedObjects[0].pos.y, groundHeight(bestX, bestZ) - 3.2f, 1e-3);
}

}  // namespace

namespace {

// Takes three bytes at a time as one 24-bit number and writes it as four symbols of six bits. A
// short last group is filled with '=': the single byte "A" (0x41) gives "QQ==".
std::string base64(const std::string &bytes) {
    static const char *ABC = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char comes first, because a byte of 0x80 or more in a signed char
        // would be widened as a negative number and set the bits above it.
        uint32_t v = uint32_t((unsigned char)bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t((unsigned char)bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= uint32_t((unsigned char)bytes[i + 2]);
        out += ABC[(v >> 18) & 63];
        out += ABC[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? ABC[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? ABC[v & 63] : '=';
    }
    return out;
}

// One orange triangle with float vertex colours, its 96-byte buffer inline: positions, indices, colours.
nlohmann::json triangleGltf(float colourRed = 1) {
    std::string bin;
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -4.0f, 0.0f, 1.0f, 0.0f}) putF(bin, f);
    // Three indices of two bytes and a zero that fills them up to 8. The colours then start at 36
    // + 8 = 44, a multiple of four as float data needs.
    for (uint16_t i : {0, 1, 2, 0}) bin += std::string(reinterpret_cast<const char *>(&i), 2);
    for (int k = 0; k < 3; k++)
        for (float f : {colourRed, 1.0f, 1.0f, 1.0f}) putF(bin, f);
    // The offsets in this text repeat the layout built above: 36 bytes of positions, 8 of indices
    // with their padding and 48 of colours, 92 together. A change to one has to be made in the
    // other.
    return nlohmann::json::parse(
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
        "meshes":[{"primitives":[{"attributes":{"POSITION":0,"COLOR_0":2},"indices":1,"material":0}]}],
        "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1.0,0.5,0.0,1.0]}}],
        "buffers":[{"byteLength":92,"uri":"data:application/octet-stream;base64,)" +
        base64(bin) + R"("}],
        "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
                       {"buffer":0,"byteOffset":44,"byteLength":48}],
        "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,-4],"max":[0,1,0]},
                     {"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
                     {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"}]})");
}

// A depth of 2 gives "[[]]", which is well-formed JSON, so the depth is what a reader has to
// object to.
std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

struct HostileCase {
    const char *what;
    // The path comes without an extension; the function adds the one it needs, and the test finds
    // out afterwards which it was.
    std::function<void(const std::string &file)> write;  // writes the model at file (".glb" or ".gltf")
    // The text that the report must show behind the file name.
    const char *reason;
};

// Starts from a document that loads and changes it through edit, so the edit is the reason for a
// refusal.
void writeEdited(const std::string &file, const std::function<void(nlohmann::json &)> &edit) {
    nlohmann::json g = triangleGltf();
    edit(g);
    writeBytes(file + ".gltf", g.dump());
}

// Files that contradict themselves or cannot be parsed expect MODEL_BROKEN; well-formed ones
// beyond a limit expect MODEL_TOO_LARGE.
const HostileCase HOSTILE[] = {
    {"an image whose view lies far past its buffer",
     [](const std::string &f) {
         writeEdited(f, [](nlohmann::json &g) {
             // Becomes view 3, as the document already has views 0 to 2. The material is then
             // linked to it through texture and image, so loading would really reach for these
             // bytes.
             g["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 4000000000u}, {"byteLength", 64}});
             g["images"] = {{{"bufferView", 3}, {"mimeType", "image/png"}}};
             g["textures"] = {{{"source", 0}}};
             g["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
         });
     },
     MODEL_BROKEN},
    {"an image view just past the buffer's end",
     [](const std::string &f) {
         writeEdited(f, [](nlohmann::json &g) {
             // 80 + 16 = 96, four bytes past the 92 of the buffer. No material uses this image,
             // and the file must be refused all the same.
             g["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 80}, {"byteLength", 16}});
             g["images"] = {{{"bufferView", 3}, {"mimeType", "image/png"}}};
         });
     },
     MODEL_BROKEN},
    {"an accessor offset that wraps the size arithmetic",
     [](const std::string &f) {
         // The value is 2^64 - 16. Adding the 36 bytes of the positions wraps round to 20, which
         // would seem to fit the view, so a check must not simply add and compare.
         writeEdited(f, [](nlohmann::json &g) { g["accessors"][0]["byteOffset"] = 18446744073709551600ull; });
     },
     MODEL_BROKEN},
    {"an accessor count of four thousand million",
     [](const std::string &f) { writeEdited(f, [](nlohmann::json &g) { g["accessors"][0]["count"] = 4294967295u; }); },
     MODEL_BROKEN},
    {"an accessor whose stride runs it past its view",
     [](const std::string &f) { writeEdited(f, [](nlohmann::json &g) { g["bufferViews"][0]["byteStride"] = 16; }); },
     MODEL_BROKEN},
    {"a view longer than its buffer",
     [](const std::string &f) { writeEdited(f, [](nlohmann::json &g) { g["bufferViews"][2]["byteLength"] = 1000; }); },
     MODEL_BROKEN},
    {"a buffer longer than its data",
     [](const std::string &f) { writeEdited(f, [](nlohmann::json &g) { g["buffers"][0]["byteLength"] = 200; }); },
     MODEL_BROKEN},
    {"an offset written as text",
     [](const std::string &f) { writeEdited(f, [](nlohmann::json &g) { g["bufferViews"][0]["byteOffset"] = "0"; }); },
     MODEL_BROKEN},
    {"extras nested five thousand deep",
     [](const std::string &f) {
         std::string text = triangleGltf().dump();
         // Position 1 is just behind the opening brace, so the new member comes first and the
         // comma joins it to the rest.
         text.insert(1, "\"extras\":" + nested(5000) + ",");
         writeBytes(f + ".gltf", text);
     },
     MODEL_BROKEN},
    {"JSON cut short", [](const std::string &f) { writeBytes(f + ".gltf", triangleGltf().dump().substr(0, 200)); },
     MODEL_BROKEN},
    {"a GLB whose binary chunk runs past the end",
     [](const std::string &f) {
         std::string json = triangleGltf().dump();
         // GLB chunks must be a multiple of four bytes long, and JSON is padded with spaces: 201
         // bytes would become 204.
         json.resize((json.size() + 3) / 4 * 4, ' ');
         std::string out = "glTF";
         put32(out, 2);
         // The file header, two chunk headers of 8 bytes, the JSON and the 4 bytes that really
         // follow. The total is true, so the fault lies in the chunk's length alone.
         put32(out, uint32_t(12 + 8 + json.size() + 8 + 4));
         put32(out, uint32_t(json.size()));
         put32(out, 0x4E4F534A);
         out += json;
         // The chunk claims a million bytes, and four are written after its header.
         put32(out, 1000000);
         put32(out, 0x004E4942);
         out += "abcd";
         writeBytes(f + ".glb", out);
     },
     MODEL_BROKEN},
    {"more than two million triangles",
     [](const std::string &f) {
         writeEdited(f, [&](nlohmann::json &g) {
             // One triangle over two million needs 6000003 indices. At two bytes each that is
             // about 12 MB, well below the file limit, so the triangle count is what must stop it.
             const uint64_t corners = 3ull * 2000001;
             g["buffers"].push_back({{"byteLength", corners * 2}, {"uri", "many.bin"}});
             g["bufferViews"].push_back({{"buffer", 1}, {"byteLength", corners * 2}});
             g["accessors"].push_back(
                 {{"bufferView", 3}, {"componentType", 5123}, {"count", corners}, {"type", "SCALAR"}});
             g["meshes"][0]["primitives"][0]["indices"] = 3;
         });
         // resize_file needs an existing file, so an empty one is created first. The zeros it is
         // filled with are valid indices, all naming vertex 0.
         writeBytes(folderOf(f) + "/many.bin", "");
         std::filesystem::resize_file(folderOf(f) + "/many.bin", 3ull * 2000001 * 2);  // zeros, sparse on disk
     },
     MODEL_TOO_LARGE},
    {"a file over 64 MB",
     [](const std::string &f) {
         // The content is no valid GLB either, yet the expected reason is the size, so the size
         // has to be checked before the content is parsed.
         writeBytes(f + ".glb", "glTF");
         std::filesystem::resize_file(f + ".glb", MODEL_FILE_BYTES + 1);
     },
     MODEL_TOO_LARGE},
};

// The suite has no name function and its tests are numbered, so this text is what identifies a
// failing case.
void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.what; }

// Taking Catalogue as the base gives every case the scratch folder and the teardown that resets
// DEFS.
class HostileGltf : public Catalogue, public ::testing::WithParamInterface<HostileCase> {};

// A good model lies beside the bad one, so a refusal that ended the scan or emptied the list would
// be noticed as well.
TEST_P(HostileGltf, IsNamedInTheReportAndNotLoaded) {
    writeBytes("models/planes/good.stl", binaryStl(boxTris(8, 1, 6)));
    GetParam().write("models/planes/bad");
    loadCustomModels();
    ASSERT_EQ(customPlanes.size(), 1u) << "the good model still loads";
    EXPECT_EQ(customPlanes[0].file, "good.stl");
    // A case writes one of the two extensions, and the report names the file with the one it has.
    const std::string file = FileExists("models/planes/bad.glb") ? "bad.glb" : "bad.gltf";
    EXPECT_EQ(modelsReport,
              "Самолётов: 1, объектов: 0, не удалось загрузить: 1 (" + file + " — " + GetParam().reason + ")");
}

INSTANTIATE_TEST_SUITE_P(Files, HostileGltf, ::testing::ValuesIn(HOSTILE));

// The loader's own accessor arithmetic, without the check in front: the primitive is skipped.
TEST_F(Catalogue, TheLoaderRefusesAccessorsOutsideTheirViewsByItself) {
    for (const char *key : {"byteOffset", "count"}) {
        // The file lies in models/ itself and goes straight to LoadModel, so the catalogue's scan
        // and its checks are not involved. The value 2^64 - 16 is tried once as an offset and once
        // as a count.
        writeEdited("models/raw", [&](nlohmann::json &g) { g["accessors"][0][key] = 18446744073709551600ull; });
        Model m = LoadModel("models/raw.gltf");
        // The file as such still opens; losing its one primitive leaves a model without meshes,
        // which is unloaded like any other.
        EXPECT_EQ(m.meshCount, 0) << key;
        UnloadModel(m);
    }
}

// NaN is no colour: the vertex colour counts as white and the material's orange shows.
TEST_F(Catalogue, NonFiniteVertexColoursKeepTheMaterialColour) {
    // The NaN travels inside the base64 buffer as the red of all three corners. JSON has no way to
    // write it as a number.
    writeBytes("models/objects/nan.gltf", triangleGltf(NAN).dump());
    loadCustomModels();
    ASSERT_EQ(customObjects.size(), 1u) << modelsReport;
    const Mesh &mesh = customObjects[0].parts[0].mesh;
    // The material's factors 1, 0.5 and 0 give 255, 127 and 0, the half cut down from 127.5.
    EXPECT_EQ(mesh.colors[0], 255);
    EXPECT_EQ(mesh.colors[1], 127);
    EXPECT_EQ(mesh.colors[2], 0);
}

}  // namespace
