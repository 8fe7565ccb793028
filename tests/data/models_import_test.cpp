// Reading user model files without a GPU: binary and ASCII STL, OBJ faces and indices, MTL
// materials, and the names inside them that must stay in the model's folder.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/gltf_import.h"
#include "data/obj_import.h"
#include "data/stl_import.h"
#include "models_fixture.h"

using namespace models_test;

namespace {

// The helper hands over the buffer with its explicit length, so zero bytes inside a binary file do
// not end it early. It looks only at the corners that come out, which lets refused input be
// checked as an empty vector.
std::vector<Vector3> stlOf(const std::string &bytes) {
    std::vector<Vector3> out;
    parseSTL(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), out);
    return out;
}

// EXPECT rather than ASSERT lets a wrong corner report all of its components. The float comparison
// allows a few units in the last place.
void expectVec(Vector3 v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Nearly all the numbers differ, so a swapped corner or a shifted read shows up at once. The
// fractions 0.5 and 0.25 are exact in binary and also print exactly, so both STL writers carry the
// same values. As a binary file the two triangles take 80 + 4 + 2 * 50 = 184 bytes, the size the
// tests below count on.
const std::vector<std::vector<float>> TWO_TRIS = {{1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                  {-1, -2, -3, 0.5f, 0.25f, 0, 10, 20, 30}};

// A record is 12 bytes of normal, 36 of corners and 2 of attributes. v[3] is the first corner
// after a record boundary, so it goes wrong if the attribute bytes are not stepped over.
TEST(Stl, BinaryCornersInOrderSkippingNormalsAndAttributes) {
    std::vector<Vector3> v = stlOf(binaryStl(TWO_TRIS));
    ASSERT_EQ(v.size(), 6u);
    expectVec(v[0], 1, 2, 3);
    expectVec(v[2], 7, 8, 9);
    expectVec(v[3], -1, -2, -3);
    expectVec(v[5], 10, 20, 30);
}

// An ASCII file also begins with "solid", so the first word cannot decide the format. Here the
// size, 184 bytes for a count of 2, shows that the file is binary.
TEST(Stl, BinaryWhoseHeaderBeginsWithSolidIsStillBinary) {
    std::vector<Vector3> v = stlOf(binaryStl(TWO_TRIS, "solid exported by a tool that says so"));
    ASSERT_EQ(v.size(), 6u);
    expectVec(v[4], 0.5f, 0.25f, 0);
}

TEST(Stl, AsciiVerticesAndBrokenOccurrencesSkipped) {
    std::string text = asciiStl(TWO_TRIS);
    std::vector<Vector3> v = stlOf(text);
    ASSERT_EQ(v.size(), 6u);
    expectVec(v[1], 4, 5, 6);
    expectVec(v[5], 10, 20, 30);
    // "vertex" without three numbers is skipped; the leftover corners are cut to whole triangles.
    v = stlOf("solid x\nvertex 1 2\nvertex 1 1 1\nvertex 2 2 2\nvertex 3 3 3\nvertex 4 4 4\nendsolid\n");
    // Four complete vertices remain after the broken one. They make one whole triangle, and the
    // fourth corner is dropped because callers take the corners three at a time.
    ASSERT_EQ(v.size(), 3u);
    expectVec(v[0], 1, 1, 1);
    expectVec(v[2], 3, 3, 3);
}

// A binary file cut short no longer matches its count: read as text it holds no "vertex", so
// nothing comes out and nothing past the end is read. A count that disagrees with a size of whole
// triangles gives the triangles the size holds.
TEST(Stl, TruncatedAndHostileBinariesGiveNothing) {
    std::string whole = binaryStl(TWO_TRIS);
    // Cutting 7 bytes leaves 177, and 177 - 84 = 93 is no multiple of 50, so the size does not
    // pass for whole triangles either.
    EXPECT_TRUE(stlOf(whole.substr(0, whole.size() - 7)).empty());
    // 83 bytes is one short of the header and count together, so the count itself cannot be read
    // in full.
    EXPECT_TRUE(stlOf(whole.substr(0, 83)).empty());
    EXPECT_TRUE(stlOf("").empty());
    // A count whose 50 n + 84 wraps a 32-bit size onto the real one: 0x051EB852 * 50 + 84 = 2^32 + 184.
    std::string hostile = binaryStl(TWO_TRIS);
    hostile.resize(184, '\0');
    hostile.replace(80, 4, std::string("\x52\xB8\x1E\x05", 4));
    EXPECT_EQ(stlOf(hostile).size(), 6u) << "the two triangles of its 184 bytes";
}

// The form of std::equal with both end iterators returns false for different lengths instead of
// reading past the shorter vector. Comparing exactly is right here because both sides are parsed
// from the same numbers.
bool sameCorners(const std::vector<Vector3> &a, const std::vector<Vector3> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Vector3 p, Vector3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; });
}

TEST(Stl, AsciiInUpperCaseReads) {
    std::string text = asciiStl(TWO_TRIS);
    // toupper is undefined for negative values, hence the cast to unsigned char. The digits are
    // left as they are, so only the keywords change.
    for (char &c : text) c = char(std::toupper((unsigned char)c));
    const std::vector<Vector3> v = stlOf(text);
    // The size is asserted first because two empty results would also count as the same corners.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_TRUE(sameCorners(v, stlOf(asciiStl(TWO_TRIS))));
}

// Exporters that leave the count at 0 or write a wrong one: the size says how many triangles there are.
TEST(Stl, BinaryWithAWrongCountReadsTheTrianglesTheSizeHolds) {
    // The counts cover an unset field, one too low, one too high and the largest possible. Each
    // time the size gives (184 - 84) / 50 = 2 triangles.
    for (uint32_t count : {0u, 1u, 7u, 0xFFFFFFFFu}) {
        std::string bytes = binaryStl(TWO_TRIS);
        // The count sits right behind the 80-byte header. Its bytes are copied in the host's
        // order, which matches the file's little-endian order only on a little-endian machine.
        bytes.replace(80, 4, std::string(reinterpret_cast<const char *>(&count), 4));
        EXPECT_TRUE(sameCorners(stlOf(bytes), stlOf(binaryStl(TWO_TRIS)))) << count;
    }
    std::string ascii = asciiStl(TWO_TRIS);
    // Blanks pad the text up to the next size of the form 84 + 50 n. The text is 268 bytes, so 184
    // / 50 + 1 = 4 and the new size is 284. Trailing blanks mean nothing in ASCII STL, so the
    // triangles must stay the same.
    ascii.resize(84 + 50 * ((ascii.size() - 84) / 50 + 1), ' ');
    EXPECT_EQ(stlOf(ascii).size(), 6u) << "an ASCII file whose size happens to fit stays ASCII";
}

TEST(Stl, LoadStlReportsWhetherAnythingWasRead) {
    const std::string dir = scratch();
    writeBytes(dir + "/a.stl", binaryStl(TWO_TRIS));
    writeBytes(dir + "/empty.stl", "solid nothing\nendsolid\n");
    std::vector<Vector3> v;
    EXPECT_TRUE(loadSTL((dir + "/a.stl").c_str(), v));
    EXPECT_EQ(v.size(), 6u);
    // Clearing here lets the last check show that neither failed load added corners. One file
    // exists but holds no vertex, the other does not exist, and both must report false.
    v.clear();
    EXPECT_FALSE(loadSTL((dir + "/empty.stl").c_str(), v));
    EXPECT_FALSE(loadSTL((dir + "/missing.stl").c_str(), v));
    EXPECT_TRUE(v.empty());
}

// The folder is where mtllib names are looked up, so the default is enough for texts that name no
// library.
std::vector<ObjPart> objOf(const std::string &text, const std::string &folder = ".") {
    std::vector<ObjPart> out;
    parseObj(text.c_str(), folder, out);
    return out;
}

// The first four positions are the corners of a unit square. The fifth lies off it, so a face that
// picks it up by mistake is easy to see, and 6 is the first index past the end.
const char *QUAD_POSITIONS = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 5 5 5\n";

TEST(Obj, QuadFansIntoTwoTrianglesInOneGreyGroup) {
    std::vector<ObjPart> parts = objOf(std::string(QUAD_POSITIONS) + "f 1 2 3 4\n");
    ASSERT_EQ(parts.size(), 1u);
    const ObjPart &p = parts[0];
    ASSERT_EQ(p.positions.size(), 6u);
    ASSERT_EQ(p.normals.size(), 6u);
    ASSERT_EQ(p.uvs.size(), 6u);
    // The fan keeps the first corner and walks along the rest: face 1 2 3 4 becomes 1 2 3 and 1 3
    // 4.
    const float want[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 6; i++) expectVec(p.positions[size_t(i)], want[i][0], want[i][1], want[i][2]);
    EXPECT_EQ(p.color.r, 216);
    EXPECT_EQ(p.color.g, 216);
    EXPECT_EQ(p.color.b, 216);
    EXPECT_EQ(p.color.a, 255);
    EXPECT_FALSE(p.hasTex);
    // Corners without a normal still get a zero entry, which keeps normals and uvs parallel to
    // positions.
    expectVec(p.normals[3], 0, 0, 0);
}

TEST(Obj, NegativeIndicesCountFromTheEndOfWhatWasRead) {
    // -1 at the face means the last position read before it, not the last in the file.
    std::vector<ObjPart> parts = objOf(std::string(QUAD_POSITIONS) + "f -3 -2 -1\nv 9 9 9\n");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0].positions.size(), 3u);
    // With five positions read, -3 means 5 - 3 + 1 = 3, the third one, and -1 means the fifth.
    expectVec(parts[0].positions[0], 1, 1, 0);
    expectVec(parts[0].positions[1], 0, 1, 0);
    expectVec(parts[0].positions[2], 5, 5, 5);
}

TEST(Obj, CornerFormsCarryTheirNormalsAndTextureCoordinates) {
    const std::string text = std::string(QUAD_POSITIONS) +
                             "vt 0.25 0.75\nvt 1 1\nvn 0 0 1\nvn 0 1 0\n"
                             "f 1/1 2//2 3/2/1\r\n"
                             "f 1/9/9 2/1/-2 3\n";  // out-of-range vt/vn give zeros, the corner stays
    std::vector<ObjPart> parts = objOf(text);
    ASSERT_EQ(parts.size(), 1u);
    const ObjPart &p = parts[0];
    ASSERT_EQ(p.positions.size(), 6u);
    EXPECT_FLOAT_EQ(p.uvs[0].x, 0.25f);
    // The file's 0.75 is flipped to 1 - 0.75 = 0.25.
    EXPECT_FLOAT_EQ(p.uvs[0].y, 0.25f) << "v counts from the image's bottom row";
    expectVec(p.normals[0], 0, 0, 0);
    expectVec(p.normals[1], 0, 1, 0);
    // The form 2//2 leaves the texture coordinate out, so the uv is zero while the normal is still
    // taken.
    EXPECT_FLOAT_EQ(p.uvs[1].x, 0);
    expectVec(p.normals[2], 0, 0, 1);
    EXPECT_FLOAT_EQ(p.uvs[2].x, 1);
    expectVec(p.normals[3], 0, 0, 0);
    EXPECT_FLOAT_EQ(p.uvs[3].x, 0);
    // Normals count back from the end as positions do: with two read, -2 is the first, (0, 0, 1).
    expectVec(p.normals[4], 0, 0, 1);
    EXPECT_FLOAT_EQ(p.uvs[4].y, 0.25f);
}

// What OBJ readers accept besides the plain form: indented lines, tabs after the keyword,
// continuation lines, and keywords that merely begin with a known one.
TEST(Obj, StatementFormsOfRealExporters) {
    struct Case {
        const char *what, *text;
        size_t corners;
    } cases[] = {
        {"blanks and tabs before the keyword", "  v 0 0 0\n\tv 1 0 0\n \t v 0 1 0\n   f 1 2 3\n", 3},
        {"tab after the keyword", "v\t0 0 0\nv\t1 0 0\nv\t0 1 0\nf\t1\t2\t3\n", 3},
        {"continued face", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 \\\n  3 4\n", 6},
        {"continued vertex", "v 0 \\\r\n 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3},
        {"unknown keyword beginning with f", "v 0 0 0\nv 1 0 0\nv 0 1 0\nfo 1 2 3\n", 0},
        {"vertex keyword without a blank", "v0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 0},
    };
    // A count of 0 stands for no group at all. In the last case "v0" is not a position, so only
    // two are read and index 3 of the face points past them.
    for (const Case &c : cases) {
        std::vector<ObjPart> parts = objOf(c.text);
        EXPECT_EQ(parts.empty() ? 0u : parts[0].positions.size(), c.corners) << c.what;
    }
    // The table compares only the number of corners. This case puts a 7 on the continued line to
    // prove that its numbers reach the vertex.
    std::vector<ObjPart> cont = objOf("v 0 \\\n 0 7\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_EQ(cont.size(), 1u);
    expectVec(cont[0].positions[0], 0, 0, 7);
}

struct IndexCase {
    const char *what;
    const char *faces;
    size_t corners;  // positions in the only group, 0 when there is no group at all
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IndexCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const IndexCase &c, std::ostream *os) { *os << c.what; }

class ObjIndices : public testing::TestWithParam<IndexCase> {};

TEST_P(ObjIndices, CornersOutsideThePositionsAreDropped) {
    std::vector<ObjPart> parts = objOf(std::string(QUAD_POSITIONS) + GetParam().faces);
    if (GetParam().corners == 0) {
        EXPECT_TRUE(parts.empty());
        return;
    }
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].positions.size(), GetParam().corners);
}

// A dropped corner costs a three-corner face everything, since two corners make no triangle, but f
// 1 2 77 3 still has 1 2 3 left. With five positions, -6 points before the first one. A pentagon
// fans into 5 - 2 = 3 triangles, nine corners. The what texts become part of the test names, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ObjIndices,
    testing::Values(IndexCase{"zero", "f 0 1 2\n", 0}, IndexCase{"pastEnd", "f 1 2 6\n", 0},
                    IndexCase{"farNegative", "f -6 1 2\n", 0}, IndexCase{"huge", "f 99999999999999999999 1 2\n", 0},
                    IndexCase{"garbageToken", "f a/b 1 2\n", 0}, IndexCase{"oneOfFourDropped", "f 1 2 77 3\n", 3},
                    IndexCase{"goodAndBadFaces", "f 1 2 3\nf 7 8 9\n", 3}, IndexCase{"pentagon", "f 1 2 3 4 5\n", 9}),
    [](const testing::TestParamInfo<IndexCase> &i) { return std::string(i.param.what); });

TEST(Obj, ShortAndUnknownLinesAreIgnoredAndEmptyInputGivesNothing) {
    EXPECT_TRUE(objOf("").empty());
    // These keywords carry no numbers or are of no use to the mesh, and none of them may open a
    // group.
    EXPECT_TRUE(objOf("v\nf\n#\no thing\ns 1\ng group\n").empty());
    EXPECT_TRUE(objOf(QUAD_POSITIONS).empty()) << "positions without faces give no group";
}

TEST(Mtl, ColoursAlphaAndTextureNamesPerMaterial) {
    std::map<std::string, Mtl> mats;
    parseMtl("# comment\n\tnewmtl red \r\nKd 1 0 0\nd 0.5\nmap_Kd  skin.png \r\n"
             "newmtl over\nKd 2 -1 0.5\nKa 0 0 1\n"
             "newmtl plain\n",
             mats);
    ASSERT_EQ(mats.size(), 3u);
    const Mtl &red = mats.at("red");
    // The lookup by "red" works only because the blank and carriage return after the name are
    // trimmed.
    EXPECT_EQ(red.color.r, 255);
    EXPECT_EQ(red.color.g, 0);
    // Channels are cut down to whole numbers, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(red.color.a, 127);
    EXPECT_EQ(red.texFile, "skin.png");
    const Mtl &over = mats.at("over");
    EXPECT_EQ(over.color.r, 255) << "channels are clamped to 0..1";
    EXPECT_EQ(over.color.g, 0);
    // The 127 comes from the 0.5 in Kd. Had the Ka line been taken for the colour, this would be
    // 255.
    EXPECT_EQ(over.color.b, 127);
    EXPECT_EQ(over.color.a, 255);
    const Mtl &plain = mats.at("plain");
    // A material without a Kd line gets the default grey, not the colour of the material before
    // it.
    EXPECT_EQ(plain.color.r, 216);
    EXPECT_TRUE(plain.texFile.empty());
}

TEST(Mtl, NonFiniteValuesKeepTheDefaultsAndTabsSeparateKeywords) {
    std::map<std::string, Mtl> mats;
    parseMtl("newmtl a\nKd nan 0 0\nd nan\nnewmtl b\nKd 0.5 inf 0\nd -nan\n"
             "newmtl c\nKd\t0 0 1\nd\t0.5\nmap_Kd\t-o 0.5 0.5 -s 2 2 1 -bm 0.3 -imfchan r my skin.png\n",
             mats);
    ASSERT_EQ(mats.size(), 3u);
    // One bad channel rejects the whole Kd line: the zeros in a and the 0.5 in b are valid by
    // themselves, yet the channels stay at 216.
    for (const char *name : {"a", "b"}) {
        const Color c = mats.at(name).color;
        EXPECT_EQ(c.r, 216) << name;
        EXPECT_EQ(c.g, 216) << name;
        EXPECT_EQ(c.b, 216) << name;
        EXPECT_EQ(c.a, 255) << name;
    }
    // The map_Kd line of c mixes options with one, two and three values. An option's values have
    // to be skipped by their kind, or a number would end up in the file name.
    EXPECT_EQ(mats.at("c").color.b, 255);
    EXPECT_EQ(mats.at("c").color.a, 127);
    EXPECT_EQ(mats.at("c").texFile, "my skin.png") << "options are skipped, blanks in the name stay";
}

TEST(Obj, UsemtlGroupsTakeTheirMaterialAndReuseTheirGroup) {
    const std::string dir = scratch();
    writeBytes(dir + "/m.mtl", "newmtl blue\nKd 0 0 1\nnewmtl green\nKd 0 1 0\nd 0.25\n");
    const std::string text =
        std::string("mtllib m.mtl \r\n") + QUAD_POSITIONS +
        "usemtl blue\nf 1 2 3\nusemtl green\nf 1 3 4\nusemtl blue\nf 2 3 4\nusemtl unknown\nf 1 2 4\n";
    std::vector<ObjPart> parts = objOf(text, dir);
    // Groups come in the order in which their materials are first used with faces: blue, green,
    // then the unknown one.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].positions.size(), 6u) << "the second usemtl blue continues the first group";
    EXPECT_EQ(parts[0].color.b, 255);
    EXPECT_EQ(parts[0].color.r, 0);
    EXPECT_EQ(parts[1].color.g, 255);
    // Alpha is truncated like the colour channels: 0.25 * 255 = 63.75 gives 63.
    EXPECT_EQ(parts[1].color.a, 63);
    EXPECT_EQ(parts[2].color.r, 216) << "a material the MTL does not have stays light grey";
}

// The MTL names a file one folder up: it must not be read, so the group keeps the default grey.
TEST(Obj, MaterialLibraryOutsideTheFolderIsNotRead) {
    const std::string dir = scratch();
    // The outside library really exists and defines the same material name in red, so reading it
    // by mistake would change the colour instead of passing unnoticed.
    writeBytes(dir + "/outside.mtl", "newmtl paint\nKd 1 0 0\n");
    writeBytes(dir + "/model/inside.mtl", "newmtl paint\nKd 0 1 0\n");
    const std::string faces = std::string(QUAD_POSITIONS) + "usemtl paint\nf 1 2 3\n";
    struct Case {
        std::string lib;
        // 255 is the green of the inside library, 216 the green channel of the default grey.
        // Backslash paths must be refused on every platform.
        unsigned char green;
    } cases[] = {{"inside.mtl", 255}, {"../outside.mtl", 216}, {"..\\outside.mtl", 216}, {dir + "/outside.mtl", 216}};
    for (const Case &c : cases) {
        std::vector<ObjPart> parts = objOf("mtllib " + c.lib + "\n" + faces, dir + "/model");
        ASSERT_EQ(parts.size(), 1u) << c.lib;
        EXPECT_EQ(parts[0].color.g, c.green) << c.lib;
        EXPECT_NE(parts[0].color.r, 255) << c.lib << ": the red material outside was read";
    }
}

TEST(Paths, NamesResolveOnlyInsideTheFolder) {
    struct Case {
        const char *name, *want;
    } cases[] = {
        {"skin.png", "models/planes/skin.png"},
        {"tex/skin.png", "models/planes/tex/skin.png"},
        {"a..b.png", "models/planes/a..b.png"},
        {"..", ""},
        {"../x.png", ""},
        {"tex/../../x.png", ""},
        {"tex\\..\\x.png", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x.png", ""},
        {"C:/Windows/x.png", ""},
        {"c:x.png", ""},
        {"", ""},
    };
    // An empty result means the name is refused. A ".." between separators is refused even where
    // the path would end up inside again, as in tex\..\x.png, while dots within a name such as
    // a..b.png are fine. The test creates none of these files, so the answer depends on the name
    // alone.
    for (const Case &c : cases) EXPECT_EQ(pathInFolder("models/planes", c.name), c.want) << c.name;
    EXPECT_EQ(folderOf("models/planes/a.obj"), "models/planes");
    EXPECT_EQ(folderOf("models\\objects\\b.obj"), "models\\objects");
    // A bare file name gives the current folder, so joining a name to the result still works.
    EXPECT_EQ(folderOf("c.obj"), ".");
}

}  // namespace

namespace {

// The header is 12 bytes (magic, version, total length), then come 8 bytes of chunk length and
// type, hence 20 + json.size(). The chunk length is passed separately so that a test can claim
// more than the file holds.
std::string glb(const std::string &json, size_t claimed) {
    std::string out = "glTF";
    put32(out, 2);
    put32(out, uint32_t(20 + json.size()));
    put32(out, uint32_t(claimed));
    put32(out, 0x4E4F534A);
    return out + json;
}

// A four-byte buffer named as exporters write it is found in the model's folder, never outside it.
TEST(GltfFiles, BuffersAreFoundInTheModelFolderOnly) {
    const std::string dir = scratch();
    writeBytes(dir + "/tri.bin", "abcd");
    writeBytes(dir + "/a b.bin", "abcd");
    writeBytes(dir + "/Sub/Tex.BIN", "abcd");
    // This file lands beside the scratch folder and does exist, so the refusals below are not just
    // missing files.
    writeBytes(dir + "/../outside.bin", "abcd");
    struct Case {
        const char *uri;
        bool ok;
    } cases[] = {
        {"tri.bin", true},
        {"TRI.Bin", true},
        {"a%20b.bin", true},
        {"sub\\\\tex.bin", true},  // JSON's escape of a backslash
        {"data:application/octet-stream;base64,AAAAAA==", true},
        {"../tri.bin", true},
        {"%2E%2E/tri.bin", true},
        {"\\u002e\\u002e/tri.bin", true},
        {"C:\\\\Users\\\\me\\\\Desktop\\\\tri.bin", true},
        {"data:application/octet-stream;base64,AAA=", false},
        {"missing.bin", false},
        {"../outside.bin", false},
        {"sub/../../outside.bin", false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
    };
    // "../tri.bin" passes because a file of that name lies in the model's folder, whereas
    // "../outside.bin" has no counterpart there. Of the inline buffers, AAAAAA== decodes to the 4
    // bytes asked for and AAA= to only 2.
    for (const Case &c : cases) {
        // The uri goes into the JSON unescaped, so the table must already hold valid JSON escapes.
        const std::string json =
            std::string("{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":4,\"uri\":\"") + c.uri + "\"}]}";
        writeBytes(dir + "/m.gltf", json);
        // gltfCheck returns null for a usable file and a message otherwise. The GLB copy must give
        // the same answer for each uri.
        EXPECT_EQ(gltfCheck(dir + "/m.gltf") == nullptr, c.ok) << c.uri;
        writeBytes(dir + "/m.glb", glb(json, json.size()));
        EXPECT_EQ(gltfCheck(dir + "/m.glb") == nullptr, c.ok) << c.uri << " in a GLB";
    }
}

TEST(GltfFiles, CutGlbHeadersAreReadWithoutRunningPastTheEnd) {
    const std::string dir = scratch();
    const std::string json = "{\"images\":[{\"uri\":\"../secret.png\"}]}";
    writeBytes(dir + "/long.glb", glb(json, 0x7fffffff));
    EXPECT_EQ(gltfJson(dir + "/long.glb"), "") << "a chunk longer than the file is not read";
    // The length is given explicitly because the literal contains zero bytes. The file ends after
    // the version, before the total length and the first chunk.
    writeBytes(dir + "/short.glb", std::string("glTF\x02\0\0\0", 8));
    EXPECT_EQ(gltfJson(dir + "/short.glb"), "");
    writeBytes(dir + "/ok.glb", glb(json, json.size()));
    // The text comes back exactly as stored. The image path in it plays no part at this stage.
    EXPECT_EQ(gltfJson(dir + "/ok.glb"), json);
    EXPECT_STREQ(gltfCheck(dir + "/long.glb"), MODEL_BROKEN);
    EXPECT_STREQ(gltfCheck(dir + "/short.glb"), MODEL_BROKEN);
}

}  // namespace
