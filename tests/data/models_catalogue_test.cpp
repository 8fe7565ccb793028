// The catalogue read from models/ in a scratch working folder: the report line, files that fail
// and are counted, the settings files written with defaults and read back with their limits,
// the user-plane rows of DEFS, and the placement of objects on the ground.
#include <algorithm>
#include <cmath>

#include "data/settings.h"
#include "flight/aircraft.h"
#include "models_fixture.h"
#include "world/terrain.h"

using namespace models_test;

namespace {

class Catalogue : public ModelsGl {
protected:
    void TearDown() override {
        ModelsGl::TearDown();
        rebuildDefs();
        S.planefile[0] = 0;
    }
};

const char *CUBE_OBJ = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                       "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";

TEST_F(Catalogue, EmptyFoldersAreCreatedAndReportZero) {
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 0, объектов: 0");
    EXPECT_TRUE(DirectoryExists("models/planes"));
    EXPECT_TRUE(DirectoryExists("models/objects"));
    EXPECT_EQ(DEFS.size(), 4u);
    EXPECT_TRUE(customPlanes.empty());
    EXPECT_TRUE(placedObjects.empty());
    EXPECT_EQ(userPlaneFile(0), "");
}

TEST_F(Catalogue, BrokenFilesAreSkippedAndCountedInTheReport) {
    const std::string box = binaryStl(boxTris(8, 1, 6));
    writeBytes("models/planes/zeta.stl", box);
    writeBytes("models/planes/Alpha.obj", CUBE_OBJ);
    writeBytes("models/planes/truncated.stl", box.substr(0, box.size() - 20));
    writeBytes("models/planes/indices.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 0 -9 3\n");
    writeBytes("models/planes/broken.glb", std::string("glTF\x02\0\0\0\xff\xff\xff\x7f", 12));
    writeBytes("models/planes/notes.txt", "not a model");
    writeBytes("models/objects/tower.stl", asciiStl(boxTris(2, 2, 9)));
    writeBytes("models/objects/empty.obj", "# nothing\n");
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 2, объектов: 1, не удалось загрузить: 4");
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
    for (const char *failed : {"truncated", "indices", "broken"})
        EXPECT_FALSE(FileExists((std::string("models/planes/") + failed + ".ini").c_str())) << failed;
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
    writeGltfTriangle("models/planes", false, "../tri.bin");
    std::filesystem::remove("models/planes/tri.bin");
    ASSERT_TRUE(FileExists("models/tri.bin"));
    loadCustomModels();
    EXPECT_EQ(modelsReport, "Самолётов: 0, объектов: 0, не удалось загрузить: 1");
}

const char *PLANE_INI = "; Настройки модели «jet.stl» для игры «Орлиндар»\n"
                        "name=jet\n"
                        "base=0        ; физика: 0 Стриж, 1 Беркут (пулемёты), 2 Сокол (пушка, форсаж)\n"
                        "size=1.000     ; множитель размера (1 = авто)\n"
                        "rotate=0      ; поворот вокруг вертикали, градусы\n"
                        "flip=0        ; 1 — перевернуть вверх ногами\n"
                        "zup=-1         ; -1 авто, 1 — у модели ось Z вверх (как в SketchUp), 0 — ось Y вверх\n";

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
    writeBytes("models/planes/jet.ini", "size=2\n");
    loadCustomModels();
    EXPECT_EQ(readBytes("models/planes/jet.ini"), "size=2\n");
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_FLOAT_EQ(customPlanes[0].size, 2);
    EXPECT_NEAR(customPlanes[0].bmax.z - customPlanes[0].bmin.z, 22, 1e-3) << "size 2 doubles the 11 m";
}

struct IniCase {
    const char *what, *text;
    int base, zup;
    float size, rotate;
    bool flip, hasXZ, collide;
    const char *name;
};

void PrintTo(const IniCase &c, std::ostream *os) { *os << c.what; }

class IniValues : public testing::TestWithParam<IniCase> {};

TEST_P(IniValues, KeysAreAppliedWithinTheirLimits) {
    const IniCase &c = GetParam();
    const std::string dir = scratch();
    CustomModel m;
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
        IniCase{"infiniteSizeClamped", "size=inf\n", 0, -1, 100, 0, false, false, true, "default"}),
    [](const testing::TestParamInfo<IniCase> &i) { return std::string(i.param.what); });

TEST(ModelIni, WrittenValuesReadBackTheSame) {
    const std::string dir = scratch();
    for (bool isPlane : {true, false}) {
        CustomModel a;
        a.file = "m.obj";
        a.iniPath = dir + (isPlane ? "/p.ini" : "/o.ini");
        a.isPlane = isPlane;
        a.name = "Ласточка";
        a.base = 2;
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
        EXPECT_EQ(b.collide, isPlane) << "planes have no collide line";
        if (!isPlane) {
            EXPECT_FLOAT_EQ(b.x, -1200);
            EXPECT_FLOAT_EQ(b.z, 345);
        }
    }
    std::string text = readBytes(dir + "/o.ini");
    EXPECT_NE(text.find("\nx=-1200\nz=345      ; координаты на острове (клавиша K в игре показывает ваши)\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nsize=0.125     ;"), std::string::npos);
}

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
    writeBytes("models/planes/Ястреб.ini", "name=Свой ястреб\nbase=2\n");
    loadCustomModels();
    ASSERT_EQ(customPlanes.size(), 1u);
    EXPECT_EQ(customPlanes[0].name, "Свой ястреб");
    EXPECT_EQ(customPlanes[0].base, 2);
}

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
    EXPECT_EQ(d.guns, AC[1].guns);
    EXPECT_FLOAT_EQ(d.thrust, AC[1].thrust);
    EXPECT_FLOAT_EQ(d.gearH, 0.05f - customPlanes[1].bmin.y);
    EXPECT_FLOAT_EQ(d.tipX, 0.5f * (customPlanes[1].bmax.x - customPlanes[1].bmin.x));
    EXPECT_FLOAT_EQ(DEFS[4].thrust, AC[0].thrust) << "the default base is the trainer";
    EXPECT_EQ(bombCapacity(5), 4);
    EXPECT_EQ(bombCapacity(4), 0) << "a user plane on the trainer carries no bombs";
    copyName(S.planefile, "b.obj", sizeof S.planefile);
    EXPECT_EQ(selectedType(), 4);

    // A new model sorted before both renumbers them; the selection follows the file name.
    writeBytes("models/planes/0first.stl", binaryStl(boxTris(1, 1, 1)));
    loadCustomModels();
    ASSERT_EQ(DEFS.size(), 7u);
    EXPECT_EQ(userPlaneFile(0), "0first.stl");
    EXPECT_EQ(selectedType(), 5);
    EXPECT_EQ(DEFS[6].name, "Первый");
    EXPECT_EQ(bombCapacity(6), 4);
}

TEST_F(Catalogue, ObjectsStandInALaneOrWhereTheirSettingsPutThem) {
    fillHeightCache();
    writeBytes("models/objects/a.obj", CUBE_OBJ);                      // 1 x 1 x 1 m
    writeBytes("models/objects/b.stl", binaryStl(boxTris(4, 10, 2)));  // z up: 10 wide, 4 deep, 2 high
    writeBytes("models/objects/c.obj", CUBE_OBJ);
    writeBytes("models/objects/c.ini", "x=500\nz=-300\ncollide=0\n");
    writeBytes("models/objects/d.obj", CUBE_OBJ);
    writeBytes("models/objects/d.ini", "x=500\n");
    loadCustomModels();
    ASSERT_EQ(placedObjects.size(), 4u);
    struct Want {
        float x, z;
    } want[4] = {{-190.5f, 220.5f}, {-195, 220 + 1 + 25 + 2}, {500, -300}, {-190.5f, 220 + 1 + 25 + 4 + 25 + 0.5f}};
    for (int i = 0; i < 4; i++) {
        const PlacedObject &p = placedObjects[size_t(i)];
        const CustomModel &m = customObjects[size_t(i)];
        EXPECT_EQ(p.model, i);
        EXPECT_FLOAT_EQ(p.pos.x, want[i].x) << m.name;
        EXPECT_FLOAT_EQ(p.pos.z, want[i].z) << m.name;
        float hmin = 1e30f;
        for (float cx : {p.pos.x + m.bmin.x, p.pos.x + m.bmax.x})
            for (float cz : {p.pos.z + m.bmin.z, p.pos.z + m.bmax.z}) hmin = std::min(hmin, groundHeight(cx, cz));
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
    float bestX = 0, bestZ = 0, bestDrop = 0;
    for (float x = -5000; x <= 5000; x += 250)
        for (float z = -5000; z <= 5000; z += 250) {
            const float drop =
                groundHeight(x, z) - std::min({groundHeight(x - 20, z - 20), groundHeight(x + 20, z - 20),
                                               groundHeight(x - 20, z + 20), groundHeight(x + 20, z + 20)});
            if (drop > bestDrop) bestDrop = drop, bestX = x, bestZ = z;
        }
    ASSERT_GT(bestDrop, 3) << "the valley has slopes steeper than 3 m over 20 m";
    writeBytes("models/objects/wide.stl", binaryStl(boxTris(40, 40, 1)));
    writeBytes("models/objects/wide.ini",
               "x=" + std::to_string(int(bestX)) + "\nz=" + std::to_string(int(bestZ)) + "\n");
    loadCustomModels();
    ASSERT_EQ(placedObjects.size(), 1u);
    EXPECT_NEAR(placedObjects[0].pos.y, groundHeight(bestX, bestZ) - 3.2f, 1e-3);
}

}  // namespace
