// Vertex arrays for meshes and the matrix stack: what rlgl hands to the mesh code, and how pushed
// transforms reach batched vertices.
#include <gtest/gtest.h>

#include "support/gl_window.h"

using namespace testsupport;

namespace {

// Checks how rlgl draws a small mesh from vertex arrays and how its matrix stacks behave, by
// reading back pixels and matrices. The mesh test builds a fixture, draws it into a render texture
// and compares texels once texture mode has ended. The transform tests change the matrix between a
// push and a pop, because a batched quad takes the transform in force when it is submitted. The
// projection tests switch the matrix mode and return to RL_MODELVIEW before they end, since the
// mode is shared rlgl state.
class Vertices : public GlWindowTest {};

const char *MESH_VS = "#version 330\n"
                      "in vec3 vertexPosition;\n"
                      "in vec4 vertexColor;\n"
                      "uniform mat4 mvp;\n"
                      "out vec4 c;\n"
                      "void main() { c = vertexColor; gl_Position = mvp * vec4(vertexPosition, 1.0); }\n";
const char *MESH_FS = "#version 330\n"
                      "in vec4 c; out vec4 o;\n"
                      "void main() { o = c; }\n";

// Two triangles covering the left half of clip space.
const float POSITIONS[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
// Both triangles share the diagonal from corner 0 at (-1, -1) to corner 2 at (0, 1), so a texel on
// each side of it tells which triangles were drawn.
const unsigned short INDICES[] = {0, 1, 2, 0, 2, 3};

Matrix MatrixIdentityForTest() {
    Matrix m = {};
    m.m0 = m.m5 = m.m10 = m.m15 = 1.0f;
    return m;
}

struct MeshFixture {
    unsigned int vao = 0, vbo = 0, ebo = 0;
    Shader shader = {};
};

// The caller owns the result and must pass it to freeMesh. No colour buffer is created, which is
// why drawMesh has to supply a constant colour.
MeshFixture makeMesh() {
    MeshFixture m;
    m.shader = LoadShaderFromMemory(MESH_VS, MESH_FS);
    m.vao = rlLoadVertexArray();
    m.vbo = rlLoadVertexBuffer(POSITIONS, sizeof POSITIONS, false);
    rlSetVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION, 3, RL_FLOAT, false, 0, 0);
    rlEnableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION);
    m.ebo = rlLoadVertexBufferElement(INDICES, sizeof INDICES, false);
    rlDisableVertexArray();
    return m;
}

void freeMesh(MeshFixture &m) {
    rlUnloadVertexArray(m.vao);
    rlUnloadVertexBuffer(m.vbo);
    rlUnloadVertexBuffer(m.ebo);
    UnloadShader(m.shader);
}

// Draws the mesh in a constant colour (the colour attribute has no buffer) and returns the
// draw calls it took.
unsigned long long drawMesh(MeshFixture &m, bool indexed, const float colour[4]) {
    // Flushing first keeps quads that are still batched out of the count taken on the next line.
    rlDrawRenderBatchActive();
    const unsigned long long before = rlGetDrawCallCount();
    rlEnableShader(m.shader.id);
    rlSetUniformMatrix(m.shader.locs[SHADER_LOC_MATRIX_MVP], MatrixIdentityForTest());
    rlEnableVertexArray(m.vao);
    rlDisableVertexAttribute(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR);
    // While the attribute's array is disabled, GL feeds this constant to each vertex, so the whole
    // mesh gets one colour.
    rlSetVertexAttributeDefault(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, colour, SHADER_ATTRIB_VEC4, 4);
    // Six indices give two triangles; three plain vertices give only the triangle (-1, -1), (0,
    // -1), (0, 1).
    if (indexed) rlDrawVertexArrayElements(0, 6, nullptr);
    else rlDrawVertexArray(0, 3);
    rlDisableVertexArray();
    rlDisableShader();
    return rlGetDrawCallCount() - before;
}

TEST_F(Vertices, MeshDrawsThroughVertexArraysAndCountsItsCalls) {
    MeshFixture m = makeMesh();
    ASSERT_NE(m.vao, 0u);
    ASSERT_TRUE(IsShaderValid(m.shader));
    RenderTexture2D t = makeTarget(20, 20);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    const float green[4] = {0, 1, 0, 1};
    EXPECT_EQ(drawMesh(m, true, green), 1u);
    EndTextureMode();
    Pixels px = readTexture(t.texture);
    // The texels at (5, 5) and (5, 15) lie on opposite sides of the shared diagonal, so both
    // triangles must be present; (15, 10) lies in the uncovered right half.
    EXPECT_TRUE(colorNear(px.texel(5, 5), Color{0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(5, 15), Color{0, 255, 0, 255}));
    EXPECT_TRUE(colorNear(px.texel(15, 10), BLACK));

    // Unindexed: only the first triangle (lower-left in clip space).
    BeginTextureMode(t);
    ClearBackground(BLACK);
    const float red[4] = {1, 0, 0, 1};
    EXPECT_EQ(drawMesh(m, false, red), 1u);
    // The batch still draws afterwards with its own vertex array.
    quad(18, 0, 2, 2, Color{0, 0, 255, 255});
    EndTextureMode();
    px = readTexture(t.texture);
    EXPECT_EQ(px.texel(2, 2).r, 0) << "upper-left triangle was not drawn";
    EXPECT_EQ(px.texel(2, 17).r, 255);
    EXPECT_EQ(px.texel(19, 0).b, 255);
    freeTarget(t);
    freeMesh(m);
}

TEST_F(Vertices, PushedTransformMovesBatchedVerticesOnly) {
    RenderTexture2D t = makeTarget(40, 40);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    rlPushMatrix();
    // The later call acts on a vertex first: corner (5, 5) is scaled to (10, 10), then moved to
    // (30, 20). In the other order it would land at (50, 30).
    rlTranslatef(20, 10, 0);
    rlScalef(2, 2, 1);
    quad(0, 0, 5, 5, WHITE);  // ends up at 20..30, 10..20
    const Matrix tr = rlGetMatrixTransform();
    rlPopMatrix();
    quad(0, 30, 5, 5, Color{255, 0, 0, 255});  // untouched after the pop
    EndTextureMode();
    // m12 holds the x translation and m0 the x scale, both read before the pop discards them.
    EXPECT_FLOAT_EQ(tr.m12, 20);
    EXPECT_FLOAT_EQ(tr.m0, 2);
    const Matrix after = rlGetMatrixTransform();
    EXPECT_FLOAT_EQ(after.m12, 0) << "the pop restores the transform";
    const Pixels px = readTexture(t.texture);
    EXPECT_EQ(px.texel(25, 15).g, 255);
    // An untransformed quad would have covered 0..5 on both axes and lit this texel.
    EXPECT_EQ(px.texel(2, 2).g, 0);
    EXPECT_TRUE(colorNear(px.texel(2, 32), Color{255, 0, 0, 255}));
}

TEST_F(Vertices, RotationFollowsTheRightHandRule) {
    RenderTexture2D t = makeTarget(40, 40);
    BeginTextureMode(t);
    ClearBackground(BLACK);
    rlPushMatrix();
    rlTranslatef(20, 20, 0);
    rlRotatef(90, 0, 0, 1);  // +x turns onto +y, which is down on screen
    // A 90 degree turn maps (x, y) to (-y, x), so after the move to (20, 20) the bar covers x
    // 19..21 and y 25..35. Without the turn it would cover (30, 20).
    quad(5, -1, 10, 2, WHITE);
    rlPopMatrix();
    EndTextureMode();
    const Pixels px = readTexture(t.texture);
    EXPECT_EQ(px.texel(20, 30).r, 255);
    EXPECT_EQ(px.texel(30, 20).r, 0);
    freeTarget(t);
}

TEST_F(Vertices, ProjectionStackRestoresAndOverflowIsRefused) {
    const Matrix before = rlGetMatrixProjection();
    rlMatrixMode(RL_PROJECTION);
    rlPushMatrix();
    rlLoadIdentity();
    rlOrtho(-1, 1, -1, 1, 0, 10);
    EXPECT_FLOAT_EQ(rlGetMatrixProjection().m0, 1.0f);
    rlPopMatrix();
    rlMatrixMode(RL_MODELVIEW);
    EXPECT_FLOAT_EQ(rlGetMatrixProjection().m0, before.m0);
    EXPECT_FLOAT_EQ(rlGetMatrixProjection().m13, before.m13);

    SetTraceLogLevel(LOG_WARNING);
    testing::internal::CaptureStderr();
    // One push more than the stack holds, so the last one must report the overflow.
    for (int i = 0; i < RL_MAX_MATRIX_STACK_SIZE + 1; i++) rlPushMatrix();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR: RLGL: Matrix stack overflow"), std::string::npos) << log;
    // If the refused push stored nothing, the last of these pops meets an empty stack and must
    // leave the transform alone.
    for (int i = 0; i < RL_MAX_MATRIX_STACK_SIZE + 1; i++) rlPopMatrix();
    EXPECT_FLOAT_EQ(rlGetMatrixTransform().m12, 0);
}

TEST_F(Vertices, FrustumMatchesTheGlDefinition) {
    rlMatrixMode(RL_PROJECTION);
    rlPushMatrix();
    rlLoadIdentity();
    rlFrustum(-2, 2, -1, 1, 1, 101);
    // Copied before the pop, which puts the previous projection back.
    const Matrix p = rlGetMatrixProjection();
    rlPopMatrix();
    rlMatrixMode(RL_MODELVIEW);
    // With n = 1 and f = 101 the widths 4 and 2 give 2/4 and 2/2, and the depth terms are -102/100
    // and -202/100.
    EXPECT_FLOAT_EQ(p.m0, 0.5f);     // 2n / (r - l)
    EXPECT_FLOAT_EQ(p.m5, 1.0f);     // 2n / (t - b)
    EXPECT_FLOAT_EQ(p.m10, -1.02f);  // -(f + n) / (f - n)
    EXPECT_FLOAT_EQ(p.m11, -1.0f);
    EXPECT_FLOAT_EQ(p.m14, -2.02f);  // -2fn / (f - n)
}

}  // namespace
