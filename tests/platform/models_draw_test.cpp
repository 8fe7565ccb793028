// DrawMesh and DrawModel into a render target under a custom shader: uniforms, default vertex
// attributes, material maps on their texture units, transforms, and one draw call per mesh.
#include <gtest/gtest.h>

#include <cstring>

#include "raymath.h"
#include "support/gl_window.h"

using namespace testsupport;

namespace {

const char *VS = R"(#version 330
in vec3 vertexPosition;
in vec2 vertexTexCoord;
in vec3 vertexNormal;
in vec4 vertexColor;
uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matView;
uniform mat4 matProjection;
uniform int useParts;
out vec4 fragColor;
out vec3 fragNormal;
out vec2 fragUv;
void main() {
    fragColor = vertexColor;
    fragNormal = vertexNormal;
    fragUv = vertexTexCoord;
    vec4 p = vec4(vertexPosition, 1.0);
    gl_Position = useParts == 1 ? matProjection * matView * matModel * p : mvp * p;
}
)";

const char *FS = R"(#version 330
in vec4 fragColor;
in vec3 fragNormal;
in vec2 fragUv;
uniform vec4 colDiffuse;
uniform int mode;
uniform sampler2D shadowMap;
out vec4 finalColor;
void main() {
    if (mode == 0) finalColor = fragColor * colDiffuse;
    else if (mode == 1) finalColor = vec4(fragNormal, 1.0);
    else if (mode == 3) finalColor = vec4(fragNormal * 0.25 + 0.5, 1.0);
    else finalColor = texture(shadowMap, fragUv);
}
)";

// A square of side s at (x, y) in the target's pixel coordinates, as two triangles.
Mesh square(float x, float y, float s, bool indexed, const unsigned char *rgba) {
    const float corners[4][2] = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    Mesh m = {};
    m.vertexCount = indexed ? 4 : 6;
    m.triangleCount = 2;
    m.vertices = (float *)MemAlloc(m.vertexCount * 3 * sizeof(float));
    m.texcoords = (float *)MemAlloc(m.vertexCount * 2 * sizeof(float));
    if (rgba) m.colors = (unsigned char *)MemAlloc(m.vertexCount * 4);
    for (int i = 0; i < m.vertexCount; i++) {
        int c = indexed ? i : order[i];
        m.vertices[i * 3 + 0] = corners[c][0];
        m.vertices[i * 3 + 1] = corners[c][1];
        m.texcoords[i * 2 + 0] = 0.5f;
        m.texcoords[i * 2 + 1] = 0.5f;
        if (rgba) memcpy(&m.colors[i * 4], rgba, 4);
    }
    if (indexed) {
        m.indices = (unsigned short *)MemAlloc(6 * sizeof(unsigned short));
        for (int k = 0; k < 6; k++) m.indices[k] = (unsigned short)order[k];
    }
    UploadMesh(&m, false);
    return m;
}

// The square of square() with every attribute the shaders read: texture coordinates at the
// centre of texel (1, 0) of a 2 x 2 texture, a normal and a colour, the same at every corner.
Mesh fullSquare(float x, float y, float s, bool dynamic, Vector3 normal = {0.25f, 0.5f, 1.0f}) {
    const float corners[4][2] = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    Mesh m = {};
    m.vertexCount = 4;
    m.triangleCount = 2;
    m.vertices = (float *)MemAlloc(4 * 3 * sizeof(float));
    m.texcoords = (float *)MemAlloc(4 * 2 * sizeof(float));
    m.normals = (float *)MemAlloc(4 * 3 * sizeof(float));
    m.colors = (unsigned char *)MemAlloc(4 * 4);
    m.indices = (unsigned short *)MemAlloc(6 * sizeof(unsigned short));
    for (int i = 0; i < 4; i++) {
        const float v[3] = {corners[i][0], corners[i][1], 0}, uv[2] = {0.75f, 0.25f},
                    n[3] = {normal.x, normal.y, normal.z};
        const unsigned char rgba[4] = {255, 0, 128, 255};
        memcpy(&m.vertices[3 * i], v, sizeof v);
        memcpy(&m.texcoords[2 * i], uv, sizeof uv);
        memcpy(&m.normals[3 * i], n, sizeof n);
        memcpy(&m.colors[4 * i], rgba, 4);
    }
    const unsigned short order[6] = {0, 1, 2, 0, 2, 3};
    memcpy(m.indices, order, sizeof order);
    UploadMesh(&m, dynamic);
    return m;
}

class MeshDraw : public GlWindowTest {
protected:
    RenderTexture2D target = {};
    Shader shader = {};
    Material mat = {};
    int modeLoc = -1, partsLoc = -1;

    void SetUp() override {
        GlWindowTest::SetUp();
        target = makeTarget(WIDTH, HEIGHT);
        shader = LoadShaderFromMemory(VS, FS);
        ASSERT_TRUE(IsShaderValid(shader));
        shader.locs[SHADER_LOC_MAP_OCCLUSION] = GetShaderLocation(shader, "shadowMap");
        modeLoc = GetShaderLocation(shader, "mode");
        partsLoc = GetShaderLocation(shader, "useParts");
        mat = LoadMaterialDefault();
        mat.shader = shader;
    }
    void TearDown() override {
        UnloadMaterial(mat);  // the shader and any map textures with it
        freeTarget(target);
        GlWindowTest::TearDown();
    }
    void setMode(int mode, int parts = 0) {
        SetShaderValue(shader, modeLoc, &mode, SHADER_UNIFORM_INT);
        SetShaderValue(shader, partsLoc, &parts, SHADER_UNIFORM_INT);
    }
    void begin() {
        BeginTextureMode(target);
        ClearBackground(BLACK);
        rlDisableBackfaceCulling();
        rlDrawRenderBatchActive();
    }
    Pixels end() {
        rlEnableBackfaceCulling();
        EndTextureMode();
        return readTexture(target.texture);
    }
};

TEST_F(MeshDraw, VertexColourTimesAlbedoColourInOneDrawCall) {
    const unsigned char rgba[4] = {255, 128, 255, 255};
    Mesh indexed = square(20, 20, 40, true, rgba);
    Mesh plain = square(90, 20, 40, false, nullptr);
    mat.maps[MATERIAL_MAP_ALBEDO].color = Color{255, 255, 0, 255};
    setMode(0);
    begin();
    unsigned long long before = rlGetDrawCallCount();
    DrawMesh(indexed, mat, MatrixIdentity());
    EXPECT_EQ(rlGetDrawCallCount() - before, 1u);
    DrawMesh(plain, mat, MatrixIdentity());
    EXPECT_EQ(rlGetDrawCallCount() - before, 2u);
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(40, 40), Color{255, 128, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(110, 40), Color{255, 255, 0, 255}));  // no colours: white attribute
    EXPECT_TRUE(colorNear(px.texel(75, 40), BLACK));
    EXPECT_TRUE(colorNear(px.texel(40, 80), BLACK));
    UnloadMesh(indexed);
    UnloadMesh(plain);
}

// A mesh kept from a closed window has lost its GL objects, and the next window hands out the same
// names again: unloading the old mesh must leave the new one whole, and the old one draws nothing.
TEST(MeshAcrossWindows, AMeshFromAClosedWindowLeavesTheNextWindowsMeshesAlone) {
    constexpr int W = 64, H = 64;
    chooseVideoDriver();
    SetTraceLogLevel(LOG_ERROR);
    const unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    InitWindow(W, H, "first");
    ASSERT_TRUE(IsWindowReady());
    Mesh old = square(0, 0, 32, true, red);
    CloseWindow();

    InitWindow(W, H, "second");
    ASSERT_TRUE(IsWindowReady());
    Mesh fresh = square(0, 0, 32, true, green);
    if (fresh.vaoId != old.vaoId) {
        UnloadMesh(fresh);
        UnloadMesh(old);
        CloseWindow();
        GTEST_SKIP() << "this driver gave the second window other names";
    }
    RenderTexture2D target = makeTarget(W, H);
    Material mat = LoadMaterialDefault();
    BeginTextureMode(target);
    ClearBackground(BLACK);
    rlDisableBackfaceCulling();
    rlDrawRenderBatchActive();
    DrawMesh(old, mat, MatrixIdentity());
    UnloadMesh(old);
    DrawMesh(fresh, mat, MatrixTranslate(32, 32, 0));
    rlEnableBackfaceCulling();
    EndTextureMode();
    const Pixels px = readTexture(target.texture);
    EXPECT_TRUE(colorNear(px.texel(48, 48), Color{0, 255, 0, 255})) << "the new mesh is still there";
    EXPECT_TRUE(colorNear(px.texel(16, 16), BLACK)) << "the old mesh's names draw nothing";
    UnloadMesh(fresh);
    UnloadMaterial(mat);
    freeTarget(target);
    CloseWindow();
}

// Static meshes keep their attributes in one interleaved buffer, dynamic ones one buffer each:
// every attribute reaches the shader from either.
TEST_F(MeshDraw, EveryAttributeReachesTheShaderFromEitherLayout) {
    const unsigned char texels[16] = {0, 0, 0, 255, 0, 200, 60, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    Texture2D tex = {rlLoadTexture(texels, 2, 2, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 2, 2, 1,
                     PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    SetMaterialTexture(&mat, MATERIAL_MAP_OCCLUSION, tex);
    const struct {
        int mode;
        Color expected;
    } reads[] = {{0, {255, 0, 128, 255}}, {1, {64, 128, 255, 255}}, {2, {0, 200, 60, 255}}};
    for (bool dynamic : {false, true}) {
        Mesh m = fullSquare(20, 20, 40, dynamic);
        for (const auto &r : reads) {
            setMode(r.mode);
            begin();
            DrawMesh(m, mat, MatrixIdentity());
            Pixels px = end();
            EXPECT_TRUE(colorNear(px.texel(50, 30), r.expected)) << "dynamic " << dynamic << ", mode " << r.mode;
            EXPECT_TRUE(colorNear(px.texel(25, 55), r.expected)) << "dynamic " << dynamic << ", mode " << r.mode;
            EXPECT_TRUE(colorNear(px.texel(70, 40), BLACK)) << "dynamic " << dynamic << ", mode " << r.mode;
        }
        UnloadMesh(m);
    }
}

// Static meshes may store unit-range normals more compactly; normals of any length reach the
// shader as they were given (the shader scales them into the colour range).
TEST_F(MeshDraw, NormalsReachTheShaderAsGiven) {
    const struct {
        Vector3 normal;
        Color expected;
    } cases[] = {
        {{0.6f, -0.8f, 0.0f}, {166, 77, 128, 255}},
        {{2.0f, -1.0f, 0.5f}, {255, 64, 159, 255}},  // beyond the unit range
    };
    setMode(3);
    for (bool dynamic : {false, true})
        for (const auto &c : cases) {
            Mesh m = fullSquare(20, 20, 40, dynamic, c.normal);
            begin();
            DrawMesh(m, mat, MatrixIdentity());
            Pixels px = end();
            EXPECT_TRUE(colorNear(px.texel(40, 40), c.expected)) << "dynamic " << dynamic << ", x " << c.normal.x;
            UnloadMesh(m);
        }
}

// Freeing the processor's indices after the upload leaves the mesh indexed: both triangles drawn.
TEST_F(MeshDraw, IndicesFreedAfterUploadStillDrawIndexed) {
    Mesh m = fullSquare(20, 20, 40, false);
    MemFree(m.indices);
    m.indices = nullptr;
    setMode(0);
    begin();
    DrawMesh(m, mat, MatrixIdentity());
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(50, 30), Color{255, 0, 128, 255}));
    EXPECT_TRUE(colorNear(px.texel(25, 55), Color{255, 0, 128, 255})) << "the second triangle";
    UnloadMesh(m);
}

// UpdateMeshBuffer replaces a dynamic mesh's positions; a static mesh's interleaved buffer is
// left as it was rather than overwritten with positions alone.
TEST_F(MeshDraw, UpdatingVerticesMovesOnlyDynamicMeshes) {
    for (bool dynamic : {false, true}) {
        Mesh m = fullSquare(20, 20, 40, dynamic);
        float moved[12];
        for (int i = 0; i < 12; i++) moved[i] = m.vertices[i] + (i % 3 == 0 ? 80.0f : 0.0f);
        UpdateMeshBuffer(m, 0, moved, int(sizeof moved), 0);
        setMode(0);
        begin();
        DrawMesh(m, mat, MatrixIdentity());
        Pixels px = end();
        const Color pink = {255, 0, 128, 255};
        EXPECT_TRUE(colorNear(px.texel(40, 40), dynamic ? BLACK : pink)) << "dynamic " << dynamic;
        EXPECT_TRUE(colorNear(px.texel(120, 40), dynamic ? pink : BLACK)) << "dynamic " << dynamic;
        UnloadMesh(m);
    }
}

// Values a program already holds are not sent again: a change, a change back, and the values of a
// newly loaded program (which starts from zeros) must each still take effect.
TEST_F(MeshDraw, UniformsTakeEffectAfterChangesAndInANewProgram) {
    const unsigned char rgba[4] = {255, 128, 255, 255};
    Mesh m = square(20, 20, 40, true, rgba);
    auto drawn = [&](Color albedo) {
        mat.maps[MATERIAL_MAP_ALBEDO].color = albedo;
        begin();
        DrawMesh(m, mat, MatrixIdentity());
        return end().texel(40, 40);
    };
    setMode(0);
    EXPECT_TRUE(colorNear(drawn(Color{255, 255, 0, 255}), Color{255, 128, 0, 255}));
    EXPECT_TRUE(colorNear(drawn(Color{0, 255, 255, 255}), Color{0, 128, 255, 255}));
    EXPECT_TRUE(colorNear(drawn(Color{255, 255, 0, 255}), Color{255, 128, 0, 255}));
    setMode(1);
    EXPECT_TRUE(colorNear(drawn(WHITE), WHITE)) << "no normals: the default (1, 1, 1)";

    // Drivers that hand an unloaded program's name to the next one would show a stale value here.
    UnloadShader(shader);
    shader = LoadShaderFromMemory(VS, FS);
    ASSERT_TRUE(IsShaderValid(shader));
    shader.locs[SHADER_LOC_MAP_OCCLUSION] = GetShaderLocation(shader, "shadowMap");
    mat.shader = shader;
    setMode(1);
    EXPECT_TRUE(colorNear(drawn(WHITE), WHITE)) << "mode 1 set on the new program, not taken as already held";
    UnloadMesh(m);
}

TEST_F(MeshDraw, MissingNormalsReadAsOnes) {
    Mesh m = square(20, 20, 40, true, nullptr);
    setMode(1);
    begin();
    DrawMesh(m, mat, MatrixIdentity());
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(40, 40), WHITE));
    UnloadMesh(m);
}

TEST_F(MeshDraw, OcclusionMapIsBoundAtTheShadersLocation) {
    const unsigned char green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    Texture2D tex = {rlLoadTexture(green, 2, 2, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 2, 2, 1,
                     PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    SetMaterialTexture(&mat, MATERIAL_MAP_OCCLUSION, tex);
    Mesh m = square(20, 20, 40, true, nullptr);
    setMode(2);
    begin();
    DrawMesh(m, mat, MatrixIdentity());
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(40, 40), Color{0, 255, 0, 255}));
    UnloadMesh(m);
}

// Texture bindings reach GL only before a draw: a map taken away must not still be sampled, and a
// texture made after a deleted one (a driver may give it the deleted one's name) must be.
TEST_F(MeshDraw, AMapTakenAwayOrReplacedIsSampledAsItNowIs) {
    const unsigned char green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const unsigned char red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    auto load = [](const unsigned char *rgba) {
        return Texture2D{rlLoadTexture(rgba, 2, 2, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 2, 2, 1,
                         PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    };
    Mesh m = square(20, 20, 40, true, nullptr);
    auto drawn = [&] {
        begin();
        DrawMesh(m, mat, MatrixIdentity());
        return end().texel(40, 40);
    };
    setMode(2);
    Texture2D first = load(green);
    mat.maps[MATERIAL_MAP_OCCLUSION].texture = first;
    EXPECT_TRUE(colorNear(drawn(), Color{0, 255, 0, 255}));
    mat.maps[MATERIAL_MAP_OCCLUSION].texture = Texture2D{};
    EXPECT_TRUE(colorNear(drawn(), Color{0, 0, 0, 255})) << "no texture on the unit: it reads black";

    mat.maps[MATERIAL_MAP_OCCLUSION].texture = first;
    EXPECT_TRUE(colorNear(drawn(), Color{0, 255, 0, 255}));
    rlUnloadTexture(first.id);
    Texture2D second = load(red);
    mat.maps[MATERIAL_MAP_OCCLUSION].texture = second;
    EXPECT_TRUE(colorNear(drawn(), Color{255, 0, 0, 255}));
    UnloadMesh(m);
}

TEST_F(MeshDraw, TransformsAndMatrixUniformsAgree) {
    Mesh m = square(10, 10, 20, true, nullptr);
    mat.maps[MATERIAL_MAP_ALBEDO].color = WHITE;
    for (int parts = 0; parts < 2; parts++) {
        setMode(0, parts);
        begin();
        Matrix viewBefore = rlGetMatrixModelview(), projBefore = rlGetMatrixProjection();
        DrawMesh(m, mat, MatrixTranslate(100, 0, 0));
        rlPushMatrix();
        rlTranslatef(0, 60, 0);  // rlgl's transform applies after the mesh's own
        DrawMesh(m, mat, MatrixTranslate(40, 0, 0));
        rlPopMatrix();
        float16 a = MatrixToFloatV(viewBefore), b = MatrixToFloatV(rlGetMatrixModelview());
        float16 c = MatrixToFloatV(projBefore), d = MatrixToFloatV(rlGetMatrixProjection());
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(a.v[i], b.v[i]);
            EXPECT_EQ(c.v[i], d.v[i]);
        }
        Pixels px = end();
        EXPECT_TRUE(colorNear(px.texel(120, 20), WHITE)) << "parts " << parts;
        EXPECT_TRUE(colorNear(px.texel(60, 80), WHITE)) << "parts " << parts;
        EXPECT_TRUE(colorNear(px.texel(20, 20), BLACK)) << "parts " << parts;
        EXPECT_TRUE(colorNear(px.texel(60, 20), BLACK)) << "parts " << parts;
    }
    UnloadMesh(m);
}

// Batched shapes drawn between meshes keep their own shader, texture and buffers.
TEST_F(MeshDraw, BatchDrawsInterleaveWithMeshes) {
    const unsigned char green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    Texture2D tex = {rlLoadTexture(green, 2, 2, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1), 2, 2, 1,
                     PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    SetMaterialTexture(&mat, MATERIAL_MAP_OCCLUSION, tex);
    Mesh m = square(0, 0, 20, true, nullptr);
    setMode(2);
    begin();
    DrawMesh(m, mat, MatrixTranslate(10, 10, 0));
    DrawRectangle(50, 10, 20, 20, RED);
    rlDrawRenderBatchActive();  // the batch draws right after the mesh
    DrawMesh(m, mat, MatrixTranslate(90, 10, 0));
    DrawRectangle(130, 10, 20, 20, BLUE);
    rlDrawRenderBatchActive();
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(20, 20), Color{0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(60, 20), RED));
    EXPECT_TRUE(colorNear(px.texel(100, 20), Color{0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(140, 20), BLUE));
    UnloadMesh(m);
}

TEST_F(MeshDraw, DrawModelTintsTheDefaultMaterialAndRestoresIt) {
    Model model = LoadModelFromMesh(square(0, 0, 20, true, nullptr));
    model.materials[0].maps[MATERIAL_MAP_ALBEDO].color = Color{200, 100, 255, 255};
    begin();
    DrawModel(model, Vector3{30, 30, 0}, 1.0f, Color{255, 255, 0, 255});
    DrawModelEx(model, Vector3{100, 30, 0}, Vector3{0, 0, 1}, 0.0f, Vector3{2, 2, 1}, WHITE);
    Pixels px = end();
    EXPECT_TRUE(colorNear(px.texel(40, 40), Color{200, 100, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(135, 65), Color{200, 100, 255, 255}));  // scaled to 40 px
    EXPECT_TRUE(colorNear(px.texel(145, 75), BLACK));
    Color kept = model.materials[0].maps[MATERIAL_MAP_ALBEDO].color;
    EXPECT_EQ(kept.b, 255);
    UnloadModel(model);
}

}  // namespace

namespace {

class Shapes3D : public GlWindowTest {};

// With back-face culling on, every shape shows its front to a camera outside it.
TEST_F(Shapes3D, ImmediateShapesFaceOutwards) {
    RenderTexture2D target = makeTarget(WIDTH, HEIGHT);
    // 8 units of view height on 120 pixels: 15 pixels per unit, the origin at (80, 60).
    Camera3D front = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 8, CAMERA_ORTHOGRAPHIC};
    BeginTextureMode(target);
    ClearBackground(BLACK);
    BeginMode3D(front);
    DrawCube({-2, 0, 0}, 1, 1, 1, RED);
    DrawCubeV({0, 0, 0}, {0.6f, 0.6f, 0.6f}, BLUE);
    DrawSphere({2, 0, 0}, 0.5f, GREEN);
    DrawTriangle3D({-1, 2, 0}, {1, 2, 0}, {0, 3, 0}, YELLOW);
    DrawTriangle3D({-1, -1.5f, 0}, {0, -0.5f, 0}, {1, -1.5f, 0}, MAGENTA);  // clockwise: culled
    DrawLine3D({-3, -2.5f, 0}, {3, -2.5f, 0}, WHITE);
    EndMode3D();
    EndTextureMode();
    Pixels px = readTexture(target.texture);
    EXPECT_TRUE(colorNear(px.texel(50, 60), RED));
    EXPECT_TRUE(colorNear(px.texel(80, 60), BLUE));
    EXPECT_TRUE(colorNear(px.texel(110, 60), GREEN));
    EXPECT_TRUE(colorNear(px.texel(80, 25), YELLOW));  // y = 2.33 units up
    EXPECT_TRUE(colorNear(px.texel(80, 80), BLACK));
    bool line = false;
    for (int y = 95; y <= 100; y++) line = line || colorNear(px.texel(80, y), WHITE);
    EXPECT_TRUE(line);
    EXPECT_TRUE(colorNear(px.texel(80, 110), BLACK));

    // From above, with screen-up along -z: the plane shows its upper side.
    Camera3D top = {{0, 10, 0}, {0, 0, 0}, {0, 0, -1}, 8, CAMERA_ORTHOGRAPHIC};
    BeginTextureMode(target);
    ClearBackground(BLACK);
    BeginMode3D(top);
    DrawPlane({1, 0, 0}, {2, 2}, ORANGE);
    EndMode3D();
    EndTextureMode();
    px = readTexture(target.texture);
    EXPECT_TRUE(colorNear(px.texel(95, 60), ORANGE));
    EXPECT_TRUE(colorNear(px.texel(60, 60), BLACK));
    freeTarget(target);
}

}  // namespace
