// COLLADA, FBX, 3DS and PLY files read through assimp into the catalogue: their triangles, node
// transforms, material colours and textures, as the exporters of SketchUp, Blender and older tools
// write them. Built where assimp is.
#ifdef ORL_ASSIMP

#include "models_fixture.h"

using namespace models_test;
using testsupport::colorNear;

namespace {

// The fixture makes the scratch folder the working directory, which is why the tests write to
// relative models/objects paths.
class SceneFiles : public ModelsGl {};

// The colour of the first corner of the model's group g, as baked into its mesh.
Color groupColour(const CustomModel &m, size_t g) {
    // The mesh holds four bytes per vertex, red, green, blue and alpha, so the first four belong
    // to corner 0. A missing group makes at() throw instead of reading past the vector.
    const unsigned char *c = m.parts.at(g).mesh.colors;
    return {c[0], c[1], c[2], c[3]};
}

// The quad lies in the plane y = 0, 2 long in x and 3 in z. The unequal sides reveal which source
// axis ends up where. The face line starts with its corner count.
const char *PLY_QUAD = "ply\nformat ascii 1.0\ncomment made by hand\nelement vertex 4\nproperty float x\n"
                       "property float y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\n"
                       "end_header\n0 0 0\n2 0 0\n2 0 3\n0 0 3\n4 0 1 2 3\n";

// SketchUp's export: z up, a red material, the triangle moved and scaled by its node's matrix.
const char *DAE_TRIANGLE = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="0.0254" name="inch"/><up_axis>Z_UP</up_axis></asset>
  <library_effects><effect id="red-fx"><profile_COMMON><technique sid="t"><lambert>
    <diffuse><color>1 0 0 1</color></diffuse></lambert></technique></profile_COMMON></effect></library_effects>
  <library_materials><material id="red" name="red"><instance_effect url="#red-fx"/></material></library_materials>
  <library_geometries><geometry id="g"><mesh>
    <source id="p"><float_array id="pa" count="9">0 0 0 100 0 0 0 50 0</float_array>
      <technique_common><accessor source="#pa" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
    <triangles count="1" material="m"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="s"><node id="n">
    <matrix>2 0 0 10 0 2 0 0 0 0 2 0 0 0 0 1</matrix>
    <instance_geometry url="#g"><bind_material><technique_common>
      <instance_material symbol="m" target="#red"/></technique_common></bind_material></instance_geometry>
  </node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";

// Low byte first, as put32 does, since 3DS numbers are little-endian.
void put16(std::string &out, uint16_t v) {
    out += char(v & 0xff);
    out += char(v >> 8);
}

// A 3DS chunk: id, the length of the whole chunk, then its body.
std::string chunk(uint16_t id, const std::string &body) {
    std::string out;
    put16(out, id);
    // The length includes the six bytes of id and length themselves, so the three-byte colour
    // gives a chunk of 9. Nested chunks are built from the inside out because each parent needs
    // the finished size of its body.
    put32(out, uint32_t(6 + body.size()));
    return out + body;
}

// Two triangles of a blue material named "paint", as the 3DS files of older model packs.
std::string quad3ds() {
    // Built from single chars because a string literal would end at its first zero byte.
    std::string colour = {char(0), char(0), char(255)};
    const std::string material =
        chunk(0xAFFF, chunk(0xA000, std::string("paint") + '\0') + chunk(0xA020, chunk(0x0011, colour)));
    std::string verts;
    put16(verts, 4);
    for (float f : {0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f, 2.0f, 0.0f, 0.0f, 2.0f, 0.0f}) putF(verts, f);
    std::string faces;
    put16(faces, 2);
    // Each face is three corner indices and a flags word, here 0, so the two faces are 0 1 2 and 0
    // 2 3.
    for (uint16_t i : {0, 1, 2, 0, 0, 2, 3, 0}) put16(faces, i);
    // The group refers to its material by name, so this has to match the "paint" above. The face
    // count and the face numbers follow.
    std::string group = std::string("paint") + '\0';
    put16(group, 2);
    put16(group, 0);
    put16(group, 1);
    // The group goes inside the face chunk's body, after the faces, and must be added before that
    // chunk is wrapped and its length fixed.
    faces += chunk(0x4130, group);
    const std::string mesh = chunk(0x4100, chunk(0x4110, verts) + chunk(0x4120, faces));
    const std::string object = chunk(0x4000, std::string("quad") + '\0' + mesh);
    std::string version;
    put32(version, 3);
    return chunk(0x4D4D, chunk(0x0002, version) + chunk(0x3D3D, material + object));
}

// A PLY file has no materials; assimp gives it a white one.
TEST_F(SceneFiles, PlyQuadGivesTwoWhiteTriangles) {
    writeBytes("models/objects/quad.ply", PLY_QUAD);
    loadCustomModels();
    // The report is printed on failure, since it names the files that would not load and why.
    ASSERT_EQ(customObjects.size(), 1u) << modelsReport;
    EXPECT_EQ(customObjects[0].triCount, 2);
    EXPECT_TRUE(colorNear(groupColour(customObjects[0], 0), {255, 255, 255, 255}, 1));
    EXPECT_NEAR(customObjects[0].bmax.z - customObjects[0].bmin.z, 2, 1e-4) << "source x runs along z";
    EXPECT_NEAR(customObjects[0].bmax.x - customObjects[0].bmin.x, 3, 1e-4);
}

TEST_F(SceneFiles, SketchUpColladaTakesItsMaterialAndNodeTransform) {
    writeBytes("models/objects/house.dae", DAE_TRIANGLE);
    loadCustomModels();
    ASSERT_EQ(customObjects.size(), 1u) << modelsReport;
    const CustomModel &m = customObjects[0];
    EXPECT_EQ(m.triCount, 1);
    EXPECT_TRUE(colorNear(groupColour(m, 0), {255, 0, 0, 255}, 1));
    const Vector3 size = {m.bmax.x - m.bmin.x, m.bmax.y - m.bmin.y, m.bmax.z - m.bmin.z};
    // The flat triangle has almost no height, so the sum minus the longest side is the second
    // side. The node's matrix makes it 200 by 100, and the ratio of 2 holds whatever uniform scale
    // the unit or the loader applies. The shift by 10 cancels out in the box size.
    const float longest = std::max({size.x, size.y, size.z}), second = size.x + size.y + size.z - longest;
    EXPECT_NEAR(longest / second, 2, 0.01) << "the 100 by 50 triangle keeps its shape";
    EXPECT_NEAR(size.y, 0, 1e-3) << "z up was stood up: the triangle lies flat";
}

TEST_F(SceneFiles, ThreeDsQuadTakesItsMaterialColour) {
    writeBytes("models/objects/crate.3ds", quad3ds());
    loadCustomModels();
    ASSERT_EQ(customObjects.size(), 1u) << modelsReport;
    // Both faces belong to the one material, so group 0 holds the whole quad.
    EXPECT_EQ(customObjects[0].triCount, 2);
    EXPECT_TRUE(colorNear(groupColour(customObjects[0], 0), {0, 0, 255, 255}, 1));
}

// Blender's FBX, here in its text form: a quad with a green material, moved by its model node.
const char *FBX_QUAD = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
Objects:  {
	Geometry: 100, "Geometry::quad", "Mesh" {
		Vertices: *12 {
			a: 0,0,0,3,0,0,3,0,2,0,0,2
		}
		PolygonVertexIndex: *4 {
			a: 0,1,2,-4
		}
		GeometryVersion: 124
		LayerElementMaterial: 0 {
			Version: 101
			MappingInformationType: "AllSame"
			ReferenceInformationType: "IndexToDirect"
			Materials: *1 {
				a: 0
			}
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
		}
	}
	Model: 200, "Model::quad", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A",5,0,0
		}
	}
	Material: 300, "Material::green", "" {
		Version: 102
		ShadingModel: "phong"
		Properties70:  {
			P: "DiffuseColor", "Color", "", "A",0,1,0
		}
	}
}
Connections:  {
	C: "OO",100,200
	C: "OO",300,200
	C: "OO",200,0
}
)";

TEST_F(SceneFiles, FbxQuadTakesItsMaterialColour) {
    // In the polygon list the last corner is stored as -(index + 1), so -4 closes the quad with
    // corner 3. The connections tie geometry 100 and material 300 to model 200, and without the
    // second one the green would not reach the mesh.
    writeBytes("models/objects/box.fbx", FBX_QUAD);
    loadCustomModels();
    ASSERT_EQ(customObjects.size(), 1u) << modelsReport;
    EXPECT_EQ(customObjects[0].triCount, 2);
    EXPECT_TRUE(colorNear(groupColour(customObjects[0], 0), {0, 255, 0, 255}, 1));
}

TEST_F(SceneFiles, BrokenFilesAreNamedInTheReport) {
    // The first 300 characters end in the middle of the XML, long before any geometry.
    writeBytes("models/objects/cut.dae", std::string(DAE_TRIANGLE).substr(0, 300));
    writeBytes("models/objects/noise.fbx", "Kaydara FBX Binary  \0garbage");
    // This file is well formed but has points and no faces. With no triangle to show, it is
    // reported as a failure too.
    writeBytes("models/objects/points.ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"
                                            "property float y\nproperty float z\nend_header\n0 0 0\n");
    loadCustomModels();
    EXPECT_TRUE(customObjects.empty());
    // The whole text is compared, so the wording, the counts and the order of the file names are
    // all fixed here.
    EXPECT_EQ(modelsReport, "Самолётов: 0, объектов: 0, не удалось загрузить: 3 (cut.dae — ошибка в файле; "
                            "noise.fbx — ошибка в файле; points.ply — ошибка в файле)");
}

}  // namespace

#endif
