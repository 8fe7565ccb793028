// rlgl on OpenGL 3.3 core through libepoxy: matrix stack, render batch, default shader and
// texture, textures, framebuffers, shaders, render state and vertex arrays for meshes.
#include <epoxy/gl.h>

#include "rlgl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal.h"

namespace {

// Vertex as it lies in the batch's GL buffer: eight floats and four colour bytes, 36 bytes in a
// row. loadBatchBuffers describes this layout to GL by offsetof, and makeVertex fills it by
// position, so a field added or moved here has to be followed in both.
struct BatchVertex {
    float x, y, z;
    float u, v;
    float nx, ny, nz;
    unsigned char r, g, b, a;
};

// A run of consecutive batch vertices that share primitive type and texture. pushVertex appends to
// the last run only, so the runs lie end to end in the buffer, in the order the shapes were
// issued.
struct DrawCall {
    int glMode;        // GL_LINES or GL_TRIANGLES (quads are split into triangles on the way in)
    int first;         // first vertex in the batch
    int count;
    unsigned int textureId;
};

// Counted in vertices: a quad takes six once it is split into two triangles, hence the factor.
constexpr int BATCH_VERTEX_CAPACITY = RL_DEFAULT_BATCH_BUFFER_ELEMENTS * 6;

// Geometry gathered on the processor between flushes. The vertices and the counts in draws grow
// together in pushVertex and are emptied together in resetBatch.
struct Batch {
    std::vector<BatchVertex> vertices;
    std::vector<DrawCall> draws;
    BatchVertex quad[4];   // corners of the quad being assembled
    // Corners held in quad so far: 0 to 3 between calls, since the fourth turns them into
    // triangles and sets this back to 0.
    int quadCorners = 0;
    int mode = RL_TRIANGLES;
    // The z given to 2D vertices. It starts at -1 and grows by 1/20000 at each rlEnd, so about
    // 20000 shapes take it up to 0; a flush starts it again at -1.
    float currentDepth = -1.0f;
    unsigned int vao = 0;
    unsigned int vbo = 0;
};

// A uniform's value as last set through here, for one location of one program (size 0: unknown).
struct UniformValue {
    unsigned char size = 0;
    // Room for the largest value kept, a 4 x 4 float matrix (16 * 4 bytes). uniformChanges does
    // not keep anything larger.
    unsigned char bytes[64];
};

constexpr int CACHED_UNIFORM_LOCATIONS = 1024;  // higher locations are always set
constexpr int VERTEX_ATTRIBS = 16;              // the generic attributes whose defaults are kept
constexpr int TEXTURE_UNITS = 32;               // texture units rlActiveTextureSlot can select (GL 3.3 has 48 at least)

// A software renderer keeps each flushed batch's binned triangles until its threads have drawn
// them: flushes issued faster than those threads draw would pile up (tens of MB a frame). Beyond
// this many in flight, rlFlush waits for the oldest; its threads always have the next ones queued.
constexpr int FLUSHES_IN_FLIGHT = 3;

// What this layer knows of GL, and the immediate-mode state that the next vertex picks up. Several
// fields mirror GL's own state so that repeated calls can be skipped, which holds only while the
// matching GL calls go through the helpers below.
struct State {
    Matrix modelview, projection, transform;
    // Points at modelview, projection or transform in this same struct, whichever the matrix calls
    // act on. It is null until rlglInit, so the matrix functions need that call first.
    Matrix *current = nullptr;
    int matrixMode = RL_MODELVIEW;
    // True from a push in modelview mode until the pop that empties the stack. Meanwhile
    // makeVertex applies transform to each vertex on the processor.
    bool transformRequired = false;
    // One stack serves both matrix modes, so a pop has to come in the same mode as the push it
    // undoes.
    Matrix stack[RL_MAX_MATRIX_STACK_SIZE];
    int stackCounter = 0;

    float texcoordX = 0, texcoordY = 0;
    float normalX = 0, normalY = 0, normalZ = 1;
    unsigned char colorR = 255, colorG = 255, colorB = 255, colorA = 255;

    unsigned int defaultTextureId = 0;
    unsigned int defaultVShaderId = 0, defaultFShaderId = 0;
    unsigned int defaultShaderId = 0;
    // Indexed by SHADER_LOC_*; -1 marks a location the shader lacks, and the flush skips those it
    // finds so.
    int defaultShaderLocs[RL_MAX_SHADER_LOCATIONS];
    unsigned int currentShaderId = 0;
    // Borrowed from the caller of rlSetShader, not copied: the array has to live as long as its
    // shader is the current one, because each flush reads it.
    int *currentShaderLocs = nullptr;
    unsigned int programInUse = 0;  // GL's current program, which rlDisableShader leaves in use
    // Texture units: the one rlActiveTextureSlot selected, the texture asked for on each and what GL
    // has bound. DrawMesh binds its maps and unbinds them after every draw: GL's bindings are
    // brought up to the asked ones only before a draw, so successive draws of a material bind nothing.
    int selectedUnit = 0;
    // The unit last given to glActiveTexture. It may lag behind selectedUnit, since selecting a
    // unit makes no GL call until something has to be bound there.
    int glActiveUnit = 0;
    unsigned int unitWanted[TEXTURE_UNITS] = {};
    unsigned int unitBound[TEXTURE_UNITS] = {};
    // Textures of extra samplers for the next flush: entry i goes to unit 1 + i, as unit 0 holds
    // the shape's own texture. An entry of 0 is free, and a flush that draws frees them all.
    unsigned int activeTextureId[RL_DEFAULT_BATCH_MAX_TEXTURE_UNITS] = {};
    // What GL holds, as set through here: a draw that sets a value again (a software renderer
    // checks every uniform and attribute call) skips the call.
    std::vector<std::vector<UniformValue>> uniforms;  // by program id, then location
    // Meaningful only where attribDefaultKnown is true. It is held as four components, whatever
    // number the caller gave.
    float attribDefault[VERTEX_ATTRIBS][4] = {};
    bool attribDefaultKnown[VERTEX_ATTRIBS] = {};

    int blendMode = -1;
    // Factors for the two custom blend modes. They are stored even while another mode is active
    // and reach GL once a custom mode is applied.
    int blendSrc = GL_SRC_ALPHA, blendDst = GL_ONE_MINUS_SRC_ALPHA, blendEquation = GL_FUNC_ADD;
    int blendSrcRGB = GL_SRC_ALPHA, blendDstRGB = GL_ONE_MINUS_SRC_ALPHA;
    int blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ONE_MINUS_SRC_ALPHA;
    int blendEquationRGB = GL_FUNC_ADD, blendEquationAlpha = GL_FUNC_ADD;

    unsigned int activeFramebuffer = 0;
    int framebufferWidth = 0, framebufferHeight = 0;
    double cullNear = RL_CULL_DISTANCE_NEAR, cullFar = RL_CULL_DISTANCE_FAR;
    float lineWidth = 1.0f;
    // Running total of batch runs and mesh draws. rlglInit leaves it alone, so a caller that wants
    // a figure per frame takes the difference of two readings.
    unsigned long long drawCalls = 0;
    // Counts triangles of the rlDrawVertexArray calls only; batched shapes are not included.
    unsigned long long meshTriangles = 0;
    // The fences of the last flushes, the oldest at flushNext (see rlFlush).
    GLsync flushFence[FLUSHES_IN_FLIGHT] = {};
    int flushNext = 0;
    // True between rlglInit and rlglClose. Loaders return 0 and flushes drop their vertices while
    // it is false.
    bool ready = false;
};

Batch B;
State R;

// The input names are looked up through the RL_DEFAULT_SHADER_ATTRIB_NAME_* constants, both when a
// program is linked and in loadDefaultShader; a name changed here alone would no longer be found.
const char *DEFAULT_VS =
    "#version 330\n"
    "in vec3 vertexPosition;\n"
    "in vec2 vertexTexCoord;\n"
    "in vec4 vertexColor;\n"
    "out vec2 fragTexCoord;\n"
    "out vec4 fragColor;\n"
    "uniform mat4 mvp;\n"
    "void main() {\n"
    "    fragTexCoord = vertexTexCoord;\n"
    "    fragColor = vertexColor;\n"
    "    gl_Position = mvp * vec4(vertexPosition, 1.0);\n"
    "}\n";

// The colour is a product of three factors. For an untextured shape the flush supplies the white
// texture and a white colDiffuse, so 1 * 1 * fragColor leaves just the vertex colour.
const char *DEFAULT_FS =
    "#version 330\n"
    "in vec2 fragTexCoord;\n"
    "in vec4 fragColor;\n"
    "out vec4 finalColor;\n"
    "uniform sampler2D texture0;\n"
    "uniform vec4 colDiffuse;\n"
    "void main() {\n"
    "    finalColor = texture(texture0, fragTexCoord) * colDiffuse * fragColor;\n"
    "}\n";

// raylib's Matrix declares its fields row by row, so the GL (column-major) array m0..m15 has to
// be gathered by name.
void toGl(const Matrix &m, float out[16]) {
    // The fields are listed by number, not in the order they lie in memory, so v[12] to v[14] hold
    // the translation as GL expects.
    const float v[16] = {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7,
                         m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15};
    std::memcpy(out, v, sizeof v);
}

// Inverse of toGl: takes 16 floats in column-major order.
Matrix fromGl(const float f[16]) {
    Matrix m;
    m.m0 = f[0]; m.m1 = f[1]; m.m2 = f[2]; m.m3 = f[3];
    m.m4 = f[4]; m.m5 = f[5]; m.m6 = f[6]; m.m7 = f[7];
    m.m8 = f[8]; m.m9 = f[9]; m.m10 = f[10]; m.m11 = f[11];
    m.m12 = f[12]; m.m13 = f[13]; m.m14 = f[14]; m.m15 = f[15];
    return m;
}

// Post-multiplies the current matrix like glMultMatrix: the new matrix applies to vertices first.
void applyToCurrent(const Matrix &m) { *R.current = plat::mul(m, *R.current); }

// Makes an empty run if there is none, so back() is valid even before rlglInit has called
// resetBatch. The reference dies with the next push_back on draws or the next flush; code that
// flushes has to copy the fields first.
DrawCall &currentDraw() {
    if (B.draws.empty()) B.draws.push_back({GL_TRIANGLES, (int)B.vertices.size(), 0, R.defaultTextureId});
    return B.draws.back();
}

// GPU resources need the window's context; without it loaders log and return id 0.
bool contextReady(const char *tag, const char *what) {
    if (R.ready) return true;
    TraceLog(LOG_WARNING, "%s Failed to %s: no OpenGL context (InitWindow first)", tag, what);
    return false;
}

// Quads and triangles both give GL_TRIANGLES, so switching between them does not break a run.
int glModeOf(int mode) { return mode == RL_LINES ? GL_LINES : GL_TRIANGLES; }

int primitiveSize(int glMode) { return glMode == GL_LINES ? 2 : 3; }

// An empty draw call takes the new state, or folds back into the previous call when that one
// already has it (rlSetTexture(0) between two shapes of one texture costs nothing).
void reuseEmptyDraw(int glMode, unsigned int textureId) {
    const size_t n = B.draws.size();
    // Example: runs A (texture 5, 30 vertices) and B (default texture, empty). Asking for texture
    // 5 again drops B, and the next vertices lengthen A. This is sound because an empty run has no
    // vertices between A's end and the end of the buffer.
    if (n >= 2 && B.draws[n - 2].glMode == glMode && B.draws[n - 2].textureId == textureId) {
        B.draws.pop_back();
        return;
    }
    // The run's first needs no change: no vertex was added since the run was made, so it still
    // equals the number of vertices.
    currentDraw().glMode = glMode;
    currentDraw().textureId = textureId;
}

// Opens a run with the given state. The last run is reused when it is empty, so two empty runs do
// not pile up behind each other.
void startDraw(int glMode, unsigned int textureId) {
    // With the list full, the batch is drawn first. That leaves a single empty run, which the next
    // test finds and gives the new state.
    if (currentDraw().count > 0 && (int)B.draws.size() >= RL_DEFAULT_BATCH_DRAWCALLS) rlDrawRenderBatchActive();
    if (currentDraw().count == 0) {
        reuseEmptyDraw(glMode, textureId);
        return;
    }
    B.draws.push_back({glMode, (int)B.vertices.size(), 0, textureId});
}

// Leaves one empty run with the default texture rather than an empty list. B.mode is kept, so
// vertices that follow a flush between rlBegin and rlEnd are still read as the same kind of shape.
// The vector keeps its memory for the next round.
void resetBatch() {
    B.vertices.clear();
    B.draws.clear();
    B.draws.push_back({GL_TRIANGLES, 0, 0, R.defaultTextureId});
    B.quadCorners = 0;
    B.currentDepth = -1.0f;
}

// Keeps a primitive in one piece: a full buffer is flushed only between primitives.
void makeRoom(int vertexCount) {
    if ((int)B.vertices.size() + vertexCount <= BATCH_VERTEX_CAPACITY) return;
    // In the middle of a primitive nothing is flushed. With triangles and count 4, 4 % 3 = 1 means
    // one corner is already stored; room for the other two was ensured when that corner came in.
    if (currentDraw().count % primitiveSize(currentDraw().glMode) != 0) return;
    // That function asks for half as many vertices again (3 becomes 4), a stricter test than the
    // one above, so a flush is certain here.
    rlCheckRenderBatchLimit(vertexCount);
}

// The only place that adds to B.vertices, which keeps the last run's count in step with the
// buffer.
void pushVertex(const BatchVertex &v) {
    B.vertices.push_back(v);
    currentDraw().count++;
}

BatchVertex makeVertex(float x, float y, float z) {
    // Transforming here, and not in the shader, lets shapes under different pushed matrices share
    // one run: the mvp uniform stays the same for the whole flush.
    if (R.transformRequired) {
        const Vector4 p = plat::transform({x, y, z, 1.0f}, R.transform);
        x = p.x; y = p.y; z = p.z;
    }
    // Copies the texture coordinates, normal and colour as they stand now, so setting them later
    // affects only later vertices.
    return {x, y, z, R.texcoordX, R.texcoordY, R.normalX, R.normalY, R.normalZ,
            R.colorR, R.colorG, R.colorB, R.colorA};
}

// Whether the program in use does not hold these bytes at loc yet; notes them as held.
bool uniformChanges(int loc, const void *value, size_t size) {
    // Values that are not kept are reported as changed, so the caller sets them each time. Without
    // a program in use there is nothing to file them under.
    if (loc < 0 || loc >= CACHED_UNIFORM_LOCATIONS || size > sizeof(UniformValue::bytes) || R.programInUse == 0) return true;
    // The program id serves as index: id 7 needs 8 entries. Entries added in between stay empty
    // until their program sets a uniform.
    if (R.uniforms.size() <= R.programInUse) R.uniforms.resize(R.programInUse + 1);
    std::vector<UniformValue> &values = R.uniforms[R.programInUse];
    if (values.size() <= size_t(loc)) values.resize(size_t(loc) + 1);
    UniformValue &u = values[size_t(loc)];
    // A bytewise comparison: 0.0f and -0.0f count as different, which costs one extra call and
    // nothing else. A size of 0, unknown, matches no real value.
    if (u.size == size && memcmp(u.bytes, value, size) == 0) return false;
    // The value is noted before GL has it, so a caller that gets true has to make the glUniform
    // call; otherwise later attempts with the same value would be skipped.
    u.size = (unsigned char)size;
    memcpy(u.bytes, value, size);
    return true;
}

// An array set as a whole: its elements' locations are no longer known one by one.
void forgetUniforms(int loc, int count) {
    if (loc < 0 || R.uniforms.size() <= R.programInUse) return;
    std::vector<UniformValue> &values = R.uniforms[R.programInUse];
    // For loc 5 and count 3 this marks locations 5, 6 and 7 as unknown. Locations beyond the
    // vector were never noted and need nothing.
    for (int i = loc; i < loc + count && size_t(i) < values.size(); i++) values[size_t(i)].size = 0;
}

// Empties the program's entry without shifting the others, since the index is the program id.
void forgetProgramUniforms(unsigned int id) {
    if (id < R.uniforms.size()) R.uniforms[id].clear();
}

void setUniformMatrixGl(int loc, const Matrix &m) {
    float f[16];
    toGl(m, f);
    // GL_FALSE for the transpose argument, because toGl has already put the values in column
    // order. Like the other uniform setters, this writes to the program in use.
    if (uniformChanges(loc, f, sizeof f)) glUniformMatrix4fv(loc, 1, GL_FALSE, f);
}

void setUniformIntGl(int loc, int value) {
    if (uniformChanges(loc, &value, sizeof value)) glUniform1i(loc, value);
}

// Only sets GL's blending. Callers flush first, or shapes still waiting would be blended in the
// new mode, and they record R.blendMode themselves. An unknown mode leaves GL as it was.
void applyBlendMode(int mode) {
    switch (mode) {
        case RL_BLEND_ALPHA: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); glBlendEquation(GL_FUNC_ADD); break;
        case RL_BLEND_ADDITIVE: glBlendFunc(GL_SRC_ALPHA, GL_ONE); glBlendEquation(GL_FUNC_ADD); break;
        case RL_BLEND_MULTIPLIED: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); glBlendEquation(GL_FUNC_ADD); break;
        case RL_BLEND_ADD_COLORS: glBlendFunc(GL_ONE, GL_ONE); glBlendEquation(GL_FUNC_ADD); break;
        // GL_FUNC_SUBTRACT is source minus destination, so the drawn colour is lessened by what is
        // already on the target.
        case RL_BLEND_SUBTRACT_COLORS: glBlendFunc(GL_ONE, GL_ONE); glBlendEquation(GL_FUNC_SUBTRACT); break;
        case RL_BLEND_ALPHA_PREMULTIPLY: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); glBlendEquation(GL_FUNC_ADD); break;
        case RL_BLEND_CUSTOM: glBlendFunc(R.blendSrc, R.blendDst); glBlendEquation(R.blendEquation); break;
        case RL_BLEND_CUSTOM_SEPARATE:
            glBlendFuncSeparate(R.blendSrcRGB, R.blendDstRGB, R.blendSrcAlpha, R.blendDstAlpha);
            glBlendEquationSeparate(R.blendEquationRGB, R.blendEquationAlpha);
            break;
        default: break;
    }
}

// Switching programs makes the driver check all of a draw's state again: a program already in use
// is not made current a second time.
void useProgram(unsigned int id) {
    if (id == R.programInUse) return;
    glUseProgram(id);
    R.programInUse = id;
}

void activateUnit(int unit) {
    // Refusing a bad slot keeps selectedUnit within 0..31, which wantTexture and bindTextureNow
    // rely on when they index the unit arrays. The earlier selection stays in force.
    if (unit < 0 || unit >= TEXTURE_UNITS) {
        TraceLog(LOG_WARNING, "TEXTURE: Slot %i is out of range (0..%i)", unit, TEXTURE_UNITS - 1);
        return;
    }
    R.selectedUnit = unit;
}

// Makes no range check; it is given selectedUnit or a loop index, both within TEXTURE_UNITS.
void makeUnitActive(int unit) {
    if (unit == R.glActiveUnit) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    R.glActiveUnit = unit;
}

// Asks for a texture on the selected unit; GL sees it at the next draw.
void wantTexture(unsigned int id) { R.unitWanted[R.selectedUnit] = id; }

// Binds a texture on the selected unit at once, for the calls that act on the bound texture.
void bindTextureNow(unsigned int id) {
    const int unit = R.selectedUnit;
    makeUnitActive(unit);
    if (R.unitBound[unit] != id) glBindTexture(GL_TEXTURE_2D, id);
    // Both records are set, so the next syncTextureUnits does not bring back what was asked for
    // before. A loader that ends with bindTextureNow(0) therefore leaves the selected unit asking
    // for no texture.
    R.unitBound[unit] = R.unitWanted[unit] = id;
}

// Has to run before each glDraw call, as wantTexture alone changes nothing in GL. If a texture is
// asked for, dropped and asked for again between two draws, wanted equals bound here and no bind
// is made.
void syncTextureUnits() {
    for (int u = 0; u < TEXTURE_UNITS; u++) {
        if (R.unitWanted[u] == R.unitBound[u]) continue;
        makeUnitActive(u);
        glBindTexture(GL_TEXTURE_2D, R.unitWanted[u]);
        R.unitBound[u] = R.unitWanted[u];
    }
}

// GL unbinds a deleted texture from every unit.
void forgetTexture(unsigned int id) {
    for (int u = 0; u < TEXTURE_UNITS; u++) {
        if (R.unitBound[u] == id) R.unitBound[u] = 0;
        if (R.unitWanted[u] == id) R.unitWanted[u] = 0;
    }
}

// Deleting and forgetting belong together. GL may hand out the same id again, and a stale entry in
// unitBound would make the new texture look bound already, so its bind would be skipped.
void deleteTexture(unsigned int id) {
    glDeleteTextures(1, &id);
    forgetTexture(id);
}

// Called ahead of changes to GL state that waiting shapes depend on. With nothing waiting it costs
// one test, and without a context it does nothing.
void flushIfPending() {
    if (R.ready && !B.vertices.empty()) rlDrawRenderBatchActive();
}

// One white texel: multiplying by it leaves a colour unchanged, so untextured shapes can use the
// same shader as textured ones. It needs R.ready to be set already.
unsigned int loadDefaultTexture() {
    const unsigned char white[4] = {255, 255, 255, 255};
    return rlLoadTexture(white, 1, 1, RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8, 1);
}

void loadDefaultShader() {
    // Both stage objects are kept after linking, because rlLoadShaderCode links them with a
    // caller's single vertex or fragment shader.
    R.defaultVShaderId = rlCompileShader(DEFAULT_VS, GL_VERTEX_SHADER);
    R.defaultFShaderId = rlCompileShader(DEFAULT_FS, GL_FRAGMENT_SHADER);
    R.defaultShaderId = rlLoadShaderProgram(R.defaultVShaderId, R.defaultFShaderId);
    // Filled before the failure test, so that after a failed load the entries read as not found
    // and the flush skips its uniforms.
    for (int &loc : R.defaultShaderLocs) loc = -1;
    if (R.defaultShaderId == 0) {
        TraceLog(LOG_WARNING, "SHADER: Failed to load default shader");
        return;
    }
    const unsigned int id = R.defaultShaderId;
    R.defaultShaderLocs[SHADER_LOC_VERTEX_POSITION] = glGetAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_NAME_POSITION);
    R.defaultShaderLocs[SHADER_LOC_VERTEX_TEXCOORD01] = glGetAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_NAME_TEXCOORD);
    R.defaultShaderLocs[SHADER_LOC_VERTEX_COLOR] = glGetAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_NAME_COLOR);
    R.defaultShaderLocs[SHADER_LOC_MATRIX_MVP] = glGetUniformLocation(id, RL_DEFAULT_SHADER_UNIFORM_NAME_MVP);
    R.defaultShaderLocs[SHADER_LOC_COLOR_DIFFUSE] = glGetUniformLocation(id, RL_DEFAULT_SHADER_UNIFORM_NAME_COLOR);
    R.defaultShaderLocs[SHADER_LOC_MAP_DIFFUSE] = glGetUniformLocation(id, RL_DEFAULT_SHADER_SAMPLER2D_NAME_TEXTURE0);
    TraceLog(LOG_INFO, "SHADER: [ID %u] Default shader loaded successfully", id);
}

void loadBatchBuffers() {
    glGenVertexArrays(1, &B.vao);
    // With the vertex array bound, the enable and pointer calls below are recorded in it together
    // with the buffer they read from. The flush then needs to bind just B.vao to draw.
    glBindVertexArray(B.vao);
    glGenBuffers(1, &B.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, B.vbo);
    // Sets the store to full capacity at first. A flush replaces the store under the same buffer
    // id, so the pointers recorded below stay valid.
    glBufferData(GL_ARRAY_BUFFER, BATCH_VERTEX_CAPACITY * sizeof(BatchVertex), nullptr, GL_DYNAMIC_DRAW);
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION);
    glVertexAttribPointer(RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          (void *)offsetof(BatchVertex, x));
    glEnableVertexAttribArray(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD);
    glVertexAttribPointer(RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                          (void *)offsetof(BatchVertex, u));
    glEnableVertexAttribArray(RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL);
    glVertexAttribPointer(RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          (void *)offsetof(BatchVertex, nx));
    glEnableVertexAttribArray(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR);
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void *)offsetof(BatchVertex, r));
    // Unbound so that attribute or index buffer calls made for other meshes do not alter the
    // batch's array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Reserving the capacity up front spares the vector from growing while shapes are added.
    B.vertices.reserve(BATCH_VERTEX_CAPACITY);
}

// Size of one texel, 0 for a format not listed. rlLoadTexture steps from mipmap to mipmap with it,
// and rlReadTexturePixels sizes its buffer by it, where 0 leads to a refusal.
int bytesPerPixel(int format) {
    switch (format) {
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: return 1;
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA:
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G6B5:
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G5B5A1:
        case RL_PIXELFORMAT_UNCOMPRESSED_R4G4B4A4:
        case RL_PIXELFORMAT_UNCOMPRESSED_R16: return 2;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8: return 3;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8:
        case RL_PIXELFORMAT_UNCOMPRESSED_R32: return 4;
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16: return 6;
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16A16: return 8;
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32: return 12;
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32A32: return 16;
        default: return 0;
    }
}

// One- and two-channel textures read as grey (and grey + alpha) in shaders, as raylib sets up.
void applySwizzle(int format) {
    if (format == RL_PIXELFORMAT_UNCOMPRESSED_GRAYSCALE) {
        const GLint mask[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, mask);
    } else if (format == RL_PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA) {
        // Alpha travels in the second channel, which GL calls green, so the shader's alpha is read
        // from there.
        const GLint mask[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, mask);
    }
}

// Returns a shader object the caller owns, or 0 after logging the compiler's message; a failed
// object is deleted here.
GLuint compileOrLog(const char *code, int type) {
    const GLuint id = glCreateShader(type);
    glShaderSource(id, 1, &code, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return id;
    // Zeroed, and read with one byte less than its size, so the text ends in a null whatever the
    // driver writes.
    char log[1024] = {};
    glGetShaderInfoLog(id, sizeof log - 1, nullptr, log);
    TraceLog(LOG_WARNING, "SHADER: [ID %u] Failed to compile %s shader code: %s", id,
             type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    glDeleteShader(id);
    return 0;
}

}  // namespace

//----------------------------------------------------------------------------------
// Matrix helpers shared with core.cpp
//----------------------------------------------------------------------------------
namespace plat {

Matrix identity() {
    Matrix m = {};
    m.m0 = m.m5 = m.m10 = m.m15 = 1.0f;
    return m;
}

// The product that applies a first and b second, which for column vectors is b * a. With a a move
// by 1 along x and b a scaling by 2, the new m12 is 2 * 1 = 2: the origin moves to 1 and is then
// scaled to 2.
Matrix mul(Matrix a, Matrix b) {
    float fa[16], fb[16], r[16];
    toGl(a, fa);
    toGl(b, fb);
    for (int col = 0; col < 4; col++)
        for (int row = 0; row < 4; row++) {
            float s = 0;
            for (int k = 0; k < 4; k++) s += fb[k * 4 + row] * fa[col * 4 + k];
            r[col * 4 + row] = s;
        }
    return fromGl(r);
}

// Perspective projection in GL's manner, with depth running from -1 to 1. For near 1 and far 3,
// m10 is -2 and m14 is -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1. The
// two values of each pair have to differ, as their difference is a divisor.
Matrix frustum(double left, double right, double bottom, double top, double znear, double zfar) {
    Matrix m = {};
    const double rl = right - left, tb = top - bottom, fn = zfar - znear;
    m.m0 = (float)(znear * 2.0 / rl);
    m.m5 = (float)(znear * 2.0 / tb);
    m.m8 = (float)((right + left) / rl);
    m.m9 = (float)((top + bottom) / tb);
    m.m10 = (float)(-(zfar + znear) / fn);
    // Puts -z into the clip-space w, so the later division by w makes distant things smaller.
    m.m11 = -1.0f;
    m.m14 = (float)(-(zfar * znear * 2.0) / fn);
    return m;
}

// Maps the box linearly to -1..1. For left 0 and right 800, m0 is 0.0025 and m12 is -1, so x = 0
// gives -1 and x = 800 gives 1. With bottom 450 and top 0 the y axis is turned over, and y = 0
// lands at the top.
Matrix ortho(double left, double right, double bottom, double top, double znear, double zfar) {
    Matrix m = {};
    const double rl = right - left, tb = top - bottom, fn = zfar - znear;
    m.m0 = (float)(2.0 / rl);
    m.m5 = (float)(2.0 / tb);
    m.m10 = (float)(-2.0 / fn);
    m.m12 = (float)(-(left + right) / rl);
    m.m13 = (float)(-(top + bottom) / tb);
    m.m14 = (float)(-(zfar + znear) / fn);
    m.m15 = 1.0f;
    return m;
}

static Vector3 normalized(Vector3 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned as it is instead of being divided by 0.
    if (len == 0.0f) return v;
    return {v.x / len, v.y / len, v.z / len};
}

static Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// View matrix that takes the eye to the origin, looking down -z. For eye (0, 0, 5), target at the
// origin and up (0, 1, 0), the axes stay as they are and m14 is -5, so the target ends up at z =
// -5.
Matrix lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    const Vector3 vz = normalized({eye.x - target.x, eye.y - target.y, eye.z - target.z});
    // up need not be perpendicular to the line of sight, hence the normalising, but it must not be
    // parallel to it: the cross product would then be zero, and vx and vy with it.
    const Vector3 vx = normalized(cross(up, vz));
    // Needs no normalising, since vz and vx are unit vectors at right angles.
    const Vector3 vy = cross(vz, vx);
    Matrix m = identity();
    // The axes go in as rows, which is the inverse of a rotation. The dot products then undo the
    // eye's position along each axis.
    m.m0 = vx.x; m.m4 = vx.y; m.m8 = vx.z; m.m12 = -dot(vx, eye);
    m.m1 = vy.x; m.m5 = vy.y; m.m9 = vy.z; m.m13 = -dot(vy, eye);
    m.m2 = vz.x; m.m6 = vz.y; m.m10 = vz.z; m.m14 = -dot(vz, eye);
    return m;
}

Matrix invert(Matrix mat) {
    const float a00 = mat.m0, a01 = mat.m1, a02 = mat.m2, a03 = mat.m3;
    const float a10 = mat.m4, a11 = mat.m5, a12 = mat.m6, a13 = mat.m7;
    const float a20 = mat.m8, a21 = mat.m9, a22 = mat.m10, a23 = mat.m11;
    const float a30 = mat.m12, a31 = mat.m13, a32 = mat.m14, a33 = mat.m15;
    // 2 x 2 determinants: b00 to b05 from the first four and second four elements, b06 to b11 from
    // the last eight. The determinant and the 16 results are built from them, so each product is
    // worked out once.
    const float b00 = a00 * a11 - a01 * a10, b01 = a00 * a12 - a02 * a10;
    const float b02 = a00 * a13 - a03 * a10, b03 = a01 * a12 - a02 * a11;
    const float b04 = a01 * a13 - a03 * a11, b05 = a02 * a13 - a03 * a12;
    const float b06 = a20 * a31 - a21 * a30, b07 = a20 * a32 - a22 * a30;
    const float b08 = a20 * a33 - a23 * a30, b09 = a21 * a32 - a22 * a31;
    const float b10 = a21 * a33 - a23 * a31, b11 = a22 * a33 - a23 * a32;
    const float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
    // A matrix without an inverse gives the identity, with no message; a caller that must tell the
    // two apart has to check for itself.
    if (det == 0.0f) return identity();
    const float inv = 1.0f / det;
    Matrix r;
    r.m0 = (a11 * b11 - a12 * b10 + a13 * b09) * inv;
    r.m1 = (-a01 * b11 + a02 * b10 - a03 * b09) * inv;
    r.m2 = (a31 * b05 - a32 * b04 + a33 * b03) * inv;
    r.m3 = (-a21 * b05 + a22 * b04 - a23 * b03) * inv;
    r.m4 = (-a10 * b11 + a12 * b08 - a13 * b07) * inv;
    r.m5 = (a00 * b11 - a02 * b08 + a03 * b07) * inv;
    r.m6 = (-a30 * b05 + a32 * b02 - a33 * b01) * inv;
    r.m7 = (a20 * b05 - a22 * b02 + a23 * b01) * inv;
    r.m8 = (a10 * b10 - a11 * b08 + a13 * b06) * inv;
    r.m9 = (-a00 * b10 + a01 * b08 - a03 * b06) * inv;
    r.m10 = (a30 * b04 - a31 * b02 + a33 * b00) * inv;
    r.m11 = (-a20 * b04 + a21 * b02 - a23 * b00) * inv;
    r.m12 = (-a10 * b09 + a11 * b07 - a12 * b06) * inv;
    r.m13 = (a00 * b09 - a01 * b07 + a02 * b06) * inv;
    r.m14 = (-a30 * b03 + a31 * b01 - a32 * b00) * inv;
    r.m15 = (a20 * b03 - a21 * b01 + a22 * b00) * inv;
    return r;
}

// Multiplies the matrix by a column vector. With w = 1 the translation in m12 to m14 is added,
// with w = 0 it drops out, as suits a direction. The result is not divided by w.
Vector4 transform(Vector4 v, Matrix m) {
    return {m.m0 * v.x + m.m4 * v.y + m.m8 * v.z + m.m12 * v.w,
            m.m1 * v.x + m.m5 * v.y + m.m9 * v.z + m.m13 * v.w,
            m.m2 * v.x + m.m6 * v.y + m.m10 * v.z + m.m14 * v.w,
            m.m3 * v.x + m.m7 * v.y + m.m11 * v.z + m.m15 * v.w};
}

}  // namespace plat

//----------------------------------------------------------------------------------
// Matrix stack
//----------------------------------------------------------------------------------
void rlMatrixMode(int mode) {
    if (mode == RL_PROJECTION) R.current = &R.projection;
    else if (mode == RL_MODELVIEW) R.current = &R.modelview;
    R.matrixMode = mode;
}

void rlPushMatrix(void) {
    // A full stack keeps its contents and the push is ignored, so the matching pop would take off
    // an earlier entry.
    if (R.stackCounter >= RL_MAX_MATRIX_STACK_SIZE) {
        TraceLog(LOG_ERROR, "RLGL: Matrix stack overflow (RL_MAX_MATRIX_STACK_SIZE)");
        return;
    }
    if (R.matrixMode == RL_MODELVIEW) {
        // In modelview mode the calls that follow act on R.transform instead of the modelview. The
        // modelview, which is read at flush time for the whole batch, stays untouched, so pushing
        // and popping needs no flush.
        R.transformRequired = true;
        R.current = &R.transform;
    }
    // Saves the matrix now current, which after the switch above is the transform. The last pop
    // thus puts the transform back as it was before the first push.
    R.stack[R.stackCounter++] = *R.current;
}

void rlPopMatrix(void) {
    // A pop with nothing on the stack leaves the matrix as it is.
    if (R.stackCounter > 0) *R.current = R.stack[--R.stackCounter];
    // Once the stack is empty in modelview mode, calls act on the modelview again and vertices go
    // into the batch untransformed.
    if (R.stackCounter == 0 && R.matrixMode == RL_MODELVIEW) {
        R.current = &R.modelview;
        R.transformRequired = false;
    }
}

void rlLoadIdentity(void) { *R.current = plat::identity(); }

// The latest call applies to vertices first. After rlTranslatef(10, 0, 0) and rlScalef(2, 2, 2), x
// = 1 is scaled to 2 and then moved to 12.
void rlTranslatef(float x, float y, float z) {
    Matrix m = plat::identity();
    m.m12 = x; m.m13 = y; m.m14 = z;
    applyToCurrent(m);
}

void rlRotatef(float angle, float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    // Without a direction there is no axis to turn about, so the call changes nothing.
    if (len == 0.0f) return;
    x /= len; y /= len; z /= len;
    const float s = std::sin(angle * DEG2RAD), c = std::cos(angle * DEG2RAD), t = 1.0f - c;
    Matrix m = plat::identity();
    // Rotation by an angle in degrees about a unit axis. For 90 degrees about z, c is 0 and s is
    // 1, so m0 is 0, m1 is 1 and m4 is -1: the x axis turns to the y axis.
    m.m0 = x * x * t + c;     m.m4 = x * y * t - z * s; m.m8 = x * z * t + y * s;
    m.m1 = y * x * t + z * s; m.m5 = y * y * t + c;     m.m9 = y * z * t - x * s;
    m.m2 = z * x * t - y * s; m.m6 = z * y * t + x * s; m.m10 = z * z * t + c;
    applyToCurrent(m);
}

void rlScalef(float x, float y, float z) {
    Matrix m = plat::identity();
    m.m0 = x; m.m5 = y; m.m10 = z;
    applyToCurrent(m);
}

// Reads 16 floats in GL's column-major order.
void rlMultMatrixf(const float *matf) { applyToCurrent(fromGl(matf)); }

void rlFrustum(double left, double right, double bottom, double top, double znear, double zfar) {
    applyToCurrent(plat::frustum(left, right, bottom, top, znear, zfar));
}

void rlOrtho(double left, double right, double bottom, double top, double znear, double zfar) {
    applyToCurrent(plat::ortho(left, right, bottom, top, znear, zfar));
}

void rlViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

// Only stores the distances for the two getters below; a projection already set up does not
// change.
void rlSetClipPlanes(double nearPlane, double farPlane) {
    R.cullNear = nearPlane;
    R.cullFar = farPlane;
}

double rlGetCullDistanceNear(void) { return R.cullNear; }
double rlGetCullDistanceFar(void) { return R.cullFar; }

Matrix rlGetMatrixModelview(void) { return R.modelview; }
Matrix rlGetMatrixProjection(void) { return R.projection; }
Matrix rlGetMatrixTransform(void) { return R.transform; }
// Like rlSetMatrixProjection, this takes effect when the batch is next flushed, and then for the
// whole batch. Flush first if waiting shapes belong to the old view.
void rlSetMatrixModelview(Matrix view) { R.modelview = view; }
void rlSetMatrixProjection(Matrix proj) { R.projection = proj; }

//----------------------------------------------------------------------------------
// Immediate-mode vertices
//----------------------------------------------------------------------------------
void rlBegin(int mode) {
    B.mode = mode;
    // Corners of a quad left unfinished before are dropped, so the new shape starts at its first
    // corner.
    B.quadCorners = 0;
    // Starts a run only when the GL primitive changes; the texture carries over.
    if (currentDraw().glMode != glModeOf(mode)) startDraw(glModeOf(mode), currentDraw().textureId);
}

void rlEnd(void) {
    B.quadCorners = 0;
    // Gives the next 2D shape a slightly higher z, which under rlOrtho's usual near and far order
    // is nearer the viewer. With the depth test on, later shapes then cover earlier ones.
    B.currentDepth += 1.0f / 20000.0f;
}

// Lines and triangles go straight into the batch. Quad corners wait in B.quad until the fourth
// arrives, so a partly given quad does not reach the buffer.
void rlVertex3f(float x, float y, float z) {
    const BatchVertex v = makeVertex(x, y, z);
    if (B.mode != RL_QUADS) {
        makeRoom(primitiveSize(currentDraw().glMode));
        pushVertex(v);
        return;
    }
    // Stores the finished vertex, so each corner keeps the colour, texture coordinates and
    // transform that held when it was given.
    B.quad[B.quadCorners++] = v;
    if (B.quadCorners < 4) return;
    B.quadCorners = 0;
    // Room for all six at once: a flush then falls before the quad and not between its two
    // triangles.
    makeRoom(6);
    // Both triangles share the diagonal from corner 0 to corner 2 and run in the same direction as
    // the quad, so face culling treats them alike.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) pushVertex(B.quad[i]);
}

void rlVertex2f(float x, float y) { rlVertex3f(x, y, B.currentDepth); }
void rlVertex2i(int x, int y) { rlVertex3f((float)x, (float)y, B.currentDepth); }

void rlTexCoord2f(float x, float y) {
    R.texcoordX = x;
    R.texcoordY = y;
}

void rlNormal3f(float x, float y, float z) {
    R.normalX = x;
    R.normalY = y;
    R.normalZ = z;
}

void rlColor4ub(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    R.colorR = r; R.colorG = g; R.colorB = b; R.colorA = a;
}

static unsigned char unitToByte(float v) {
    // Clamping comes before the conversion, since a float outside a byte's range has no defined
    // result. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return (unsigned char)(v * 255.0f + 0.5f);
}

// Sets full opacity, so an alpha from an earlier rlColor4 call does not linger.
void rlColor3f(float x, float y, float z) { rlColor4ub(unitToByte(x), unitToByte(y), unitToByte(z), 255); }

void rlColor4f(float x, float y, float z, float w) {
    rlColor4ub(unitToByte(x), unitToByte(y), unitToByte(z), unitToByte(w));
}

//----------------------------------------------------------------------------------
// Render batch
//----------------------------------------------------------------------------------
void rlDrawRenderBatchActive(void) {
    if (!R.ready) {
        // Without a context nothing can be drawn; dropping the vertices keeps the batch from
        // growing.
        resetBatch();
        return;
    }
    // Returns before anything is reset, so textures given to rlSetUniformSampler wait for a flush
    // that really draws.
    if (B.vertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, B.vbo);
    // A fresh store of just the vertices drawn: the driver need not allocate and clear the whole capacity per flush.
    glBufferData(GL_ARRAY_BUFFER, B.vertices.size() * sizeof(BatchVertex), B.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const int *locs = R.currentShaderLocs;
    // Comes before the uniforms, because they go to the program in use and are compared with that
    // program's known values.
    useProgram(R.currentShaderId);
    // Modelview first, then projection. Pushed transforms are already in the vertices.
    const Matrix mvp = plat::mul(R.modelview, R.projection);
    if (locs[SHADER_LOC_MATRIX_MVP] != -1) setUniformMatrixGl(locs[SHADER_LOC_MATRIX_MVP], mvp);
    const float white[4] = {1, 1, 1, 1};
    if (locs[SHADER_LOC_COLOR_DIFFUSE] != -1 && uniformChanges(locs[SHADER_LOC_COLOR_DIFFUSE], white, sizeof white))
        glUniform4fv(locs[SHADER_LOC_COLOR_DIFFUSE], 1, white);
    // Points the shader's main sampler at unit 0, where the loop below puts each run's texture.
    if (locs[SHADER_LOC_MAP_DIFFUSE] != -1) setUniformIntGl(locs[SHADER_LOC_MAP_DIFFUSE], 0);

    for (int i = 0; i < RL_DEFAULT_BATCH_MAX_TEXTURE_UNITS; i++) {
        if (R.activeTextureId[i] == 0) continue;
        activateUnit(1 + i);
        wantTexture(R.activeTextureId[i]);
    }
    // Back to unit 0, because wantTexture acts on the selected unit and the runs' textures belong
    // there.
    activateUnit(0);
    glBindVertexArray(B.vao);
    // Runs are drawn in the order they were made, so with no depth test later shapes lie on top of
    // earlier ones.
    for (const DrawCall &d : B.draws) {
        // Empty runs are usual: resetBatch leaves one, and a texture change may add one that gets
        // no vertices.
        if (d.count == 0) continue;
        wantTexture(d.textureId);
        syncTextureUnits();
        glDrawArrays(d.glMode, d.first, d.count);
        R.drawCalls++;
    }
    glBindVertexArray(0);
    wantTexture(0);
    // Extra samplers last for one flush; a shader that needs them again has to be given them
    // again.
    for (unsigned int &id : R.activeTextureId) id = 0;
    resetBatch();
}

// Flushes if vCount more vertices might not fit, and tells whether it did. The run's primitive and
// texture and a half-given quad are carried across, so it can be called in the middle of a shape.
bool rlCheckRenderBatchLimit(int vCount) {
    // Quads grow by half when split into triangles.
    const int needed = vCount + vCount / 2;
    if ((int)B.vertices.size() + needed < BATCH_VERTEX_CAPACITY) return false;
    // Copied by value, since the flush replaces the run they are read from.
    const int glMode = currentDraw().glMode;
    const unsigned int texture = currentDraw().textureId;
    const int quadCorners = B.quadCorners;
    BatchVertex quad[4];
    std::memcpy(quad, B.quad, sizeof quad);
    rlDrawRenderBatchActive();
    // After the flush one empty run with default state is left; it takes over the interrupted
    // run's state.
    currentDraw().glMode = glMode;
    currentDraw().textureId = texture;
    B.quadCorners = quadCorners;
    std::memcpy(B.quad, quad, sizeof quad);
    return true;
}

// An id of 0 selects the white texture. A change only starts a new run and does not flush, so
// shapes with many textures can still go out in one upload.
void rlSetTexture(unsigned int id) {
    const unsigned int texture = id == 0 ? R.defaultTextureId : id;
    if (currentDraw().textureId != texture) startDraw(currentDraw().glMode, texture);
}

unsigned long long rlGetDrawCallCount(void) { return R.drawCalls; }

unsigned long long rlGetMeshTriangleCount(void) { return R.meshTriangles; }

// Waits until GL has finished the commands it was given. Vertices still in the batch are not among
// them.
void rlFinish(void) { glFinish(); }

// Sends GL's queued commands on their way and keeps at most FLUSHES_IN_FLIGHT of these calls
// unfinished. It does not draw the batch.
void rlFlush(void) {
    // The slot to be reused holds the fence set three calls ago, or null in the first three calls.
    // The fourth call uses slot 0 again and so waits for the first.
    GLsync &oldest = R.flushFence[R.flushNext];
    if (oldest) {
        // Needs no flush flag, because the glFlush at the end of each call has already sent that
        // call's fence to the driver; a fence not sent might not be signalled.
        glClientWaitSync(oldest, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
    }
    // Written through the reference, so it has to come before flushNext moves on to the next slot.
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    R.flushNext = (R.flushNext + 1) % FLUSHES_IN_FLIGHT;
    glFlush();
}

// Gives an empty string, not null, when there is no context or GL has no answer. The text belongs
// to GL and must not be freed.
const char *rlGetRendererName(void) {
    if (!R.ready) return "";
    const char *name = (const char *)glGetString(GL_RENDERER);
    return name ? name : "";
}

//----------------------------------------------------------------------------------
// Vertex arrays and buffers
//----------------------------------------------------------------------------------
bool rlEnableVertexArray(unsigned int vaoId) {
    glBindVertexArray(vaoId);
    return true;
}

void rlDisableVertexArray(void) { glBindVertexArray(0); }
void rlEnableVertexBuffer(unsigned int id) { glBindBuffer(GL_ARRAY_BUFFER, id); }
void rlDisableVertexBuffer(void) { glBindBuffer(GL_ARRAY_BUFFER, 0); }
void rlEnableVertexBufferElement(unsigned int id) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id); }
void rlDisableVertexBufferElement(void) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0); }
void rlEnableVertexAttribute(unsigned int index) { glEnableVertexAttribArray(index); }
void rlDisableVertexAttribute(unsigned int index) { glDisableVertexAttribArray(index); }

// The new array stays bound, so the buffers and attributes set up next are recorded in it.
unsigned int rlLoadVertexArray(void) {
    if (!contextReady("VAO:", "create vertex array")) return 0;
    unsigned int id = 0;
    glGenVertexArrays(1, &id);
    glBindVertexArray(id);
    return id;
}

// Leaves the buffer bound, because rlSetVertexAttribute takes its source from that binding. The
// size is in bytes, and a null buffer reserves the space without filling it.
unsigned int rlLoadVertexBuffer(const void *buffer, int size, bool dynamic) {
    if (!contextReady("VBO:", "create vertex buffer")) return 0;
    unsigned int id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glBufferData(GL_ARRAY_BUFFER, size, buffer, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return id;
}

// The index buffer binding is part of the bound vertex array, so that array has to be bound before
// this call and stay bound until its index buffer is in place.
unsigned int rlLoadVertexBufferElement(const void *buffer, int size, bool dynamic) {
    if (!contextReady("VBO:", "create index buffer")) return 0;
    unsigned int id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, buffer, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return id;
}

// Offset and size are in bytes and have to lie inside the existing store, which this call cannot
// enlarge. The buffer stays bound afterwards.
void rlUpdateVertexBuffer(unsigned int bufferId, const void *data, int dataSize, int offset) {
    glBindBuffer(GL_ARRAY_BUFFER, bufferId);
    glBufferSubData(GL_ARRAY_BUFFER, offset, dataSize, data);
}

void rlUnloadVertexArray(unsigned int vaoId) {
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vaoId);
}

void rlUnloadVertexBuffer(unsigned int vboId) { glDeleteBuffers(1, &vboId); }

void rlSetVertexAttribute(unsigned int index, int compSize, int type, bool normalized, int stride, int offset) {
    // GL takes the offset in the form of a pointer, but it is a byte position in the buffer bound
    // to GL_ARRAY_BUFFER, which is recorded here together with the format.
    glVertexAttribPointer(index, compSize, type, normalized, stride, (void *)(size_t)offset);
}

// Sets the value a shader reads for an attribute whose array is disabled, such as a colour that a
// mesh lacks. The type alone says how many floats are read.
void rlSetVertexAttributeDefault(int locIndex, const void *value, int attribType, int count) {
    (void)count;
    const float *v = (const float *)value;
    if (locIndex >= 0 && locIndex < VERTEX_ATTRIBS && attribType >= RL_SHADER_ATTRIB_FLOAT && attribType <= RL_SHADER_ATTRIB_VEC4) {
        // GL fills the components not given from (0, 0, 0, 1).
        float full[4] = {0, 0, 0, 1};
        // Relies on the four attribute types being numbered in a row: for VEC2 the difference is
        // 1, so two floats are copied and (3, 4) is kept as (3, 4, 0, 1).
        memcpy(full, v, size_t(attribType - RL_SHADER_ATTRIB_FLOAT + 1) * sizeof(float));
        // Compares the filled-up value, so VEC3 (1, 1, 1) followed by VEC4 (1, 1, 1, 1) counts as
        // unchanged.
        if (R.attribDefaultKnown[locIndex] && memcmp(full, R.attribDefault[locIndex], sizeof full) == 0) return;
        memcpy(R.attribDefault[locIndex], full, sizeof full);
        R.attribDefaultKnown[locIndex] = true;
    }
    switch (attribType) {
        case RL_SHADER_ATTRIB_FLOAT: glVertexAttrib1fv(locIndex, v); break;
        case RL_SHADER_ATTRIB_VEC2: glVertexAttrib2fv(locIndex, v); break;
        case RL_SHADER_ATTRIB_VEC3: glVertexAttrib3fv(locIndex, v); break;
        case RL_SHADER_ATTRIB_VEC4: glVertexAttrib4fv(locIndex, v); break;
        default: TraceLog(LOG_WARNING, "SHADER: Failed to set attrib default value, data type not recognized");
    }
}

// The caller has made the program and vertex array current; textures asked for are bound only now.
// The batch is not flushed here, so shapes still waiting in it are drawn later than this mesh.
void rlDrawVertexArray(int offset, int count) {
    syncTextureUnits();
    glDrawArrays(GL_TRIANGLES, offset, count);
    R.drawCalls++;
    R.meshTriangles += (unsigned long long)(count / 3);
}

void rlDrawVertexArrayElements(int offset, int count, const void *buffer) {
    // The offset counts 16-bit indices, so 6 moves the pointer by 12 bytes. With an index buffer
    // bound, GL reads the result as a byte position in it, and a null buffer stands for its start.
    const unsigned short *first = (const unsigned short *)buffer + offset;
    syncTextureUnits();
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, first);
    R.drawCalls++;
    R.meshTriangles += (unsigned long long)(count / 3);
}

//----------------------------------------------------------------------------------
// Textures and render state
//----------------------------------------------------------------------------------
void rlActiveTextureSlot(int slot) { activateUnit(slot); }
void rlEnableTexture(unsigned int id) { wantTexture(id); }
void rlDisableTexture(void) { wantTexture(0); }

void rlTextureParameters(unsigned int id, int param, int value) {
    // Parameters go to the bound texture, so it is bound at once rather than at the next draw.
    bindTextureNow(id);
    switch (param) {
        case RL_TEXTURE_WRAP_S:
        case RL_TEXTURE_WRAP_T:
            // Mirror clamp is the one wrap value that is translated; the others are handed to GL
            // unchanged.
            glTexParameteri(GL_TEXTURE_2D, param, value == RL_TEXTURE_WRAP_MIRROR_CLAMP ? GL_MIRROR_CLAMP_TO_EDGE : value);
            break;
        case RL_TEXTURE_MAG_FILTER:
        case RL_TEXTURE_MIN_FILTER: glTexParameteri(GL_TEXTURE_2D, param, value); break;
        case RL_TEXTURE_FILTER_ANISOTROPIC: {
            float maxAniso = 0.0f;
            // Anisotropic filtering is an extension that became core in GL 4.6, so either the
            // extension or that version will do.
            if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46) {
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
                // Limited to what the driver offers: asking for 16 where the maximum is 8 sets 8.
                glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, value < maxAniso ? (float)value : maxAniso);
            } else {
                TraceLog(LOG_WARNING, "GL: Anisotropic filtering not supported");
            }
            break;
        }
        // The value is in hundredths: 50 gives a bias of 0.5.
        case RL_TEXTURE_MIPMAP_BIAS_RATIO: glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, value / 100.0f); break;
        default: break;
    }
    bindTextureNow(0);
}

void rlEnableShader(unsigned int id) { useProgram(id); }
// Every draw makes its own program current first, so the last one may stay in use: a mesh drawn
// after a mesh of the same program then costs no program switch.
void rlDisableShader(void) {}

void rlEnableFramebuffer(unsigned int id) {
    // Waiting shapes were meant for the framebuffer bound so far, so they are drawn before the
    // switch.
    flushIfPending();
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // Remembered so that functions that bind another framebuffer for a moment can put this one
    // back.
    R.activeFramebuffer = id;
}

void rlDisableFramebuffer(void) { rlEnableFramebuffer(0); }
unsigned int rlGetActiveFramebuffer(void) { return R.activeFramebuffer; }

// Render state changes end the current run of batched geometry, so earlier shapes keep the
// state they were drawn with.
void rlEnableColorBlend(void) { flushIfPending(); glEnable(GL_BLEND); }
void rlDisableColorBlend(void) { flushIfPending(); glDisable(GL_BLEND); }
void rlEnableDepthTest(void) { flushIfPending(); glEnable(GL_DEPTH_TEST); }
void rlDisableDepthTest(void) { flushIfPending(); glDisable(GL_DEPTH_TEST); }
void rlEnableDepthMask(void) { flushIfPending(); glDepthMask(GL_TRUE); }
void rlDisableDepthMask(void) { flushIfPending(); glDepthMask(GL_FALSE); }
void rlEnableBackfaceCulling(void) { flushIfPending(); glEnable(GL_CULL_FACE); }
void rlDisableBackfaceCulling(void) { flushIfPending(); glDisable(GL_CULL_FACE); }
void rlColorMask(bool r, bool g, bool b, bool a) { flushIfPending(); glColorMask(r, g, b, a); }

void rlSetCullFace(int mode) {
    flushIfPending();
    // A value other than RL_CULL_FACE_FRONT culls back faces.
    glCullFace(mode == RL_CULL_FACE_FRONT ? GL_FRONT : GL_BACK);
}

void rlEnableScissorTest(void) { flushIfPending(); glEnable(GL_SCISSOR_TEST); }
void rlDisableScissorTest(void) { flushIfPending(); glDisable(GL_SCISSOR_TEST); }
// The rectangle is in GL's window coordinates, which count y from the bottom edge.
void rlScissor(int x, int y, int width, int height) { flushIfPending(); glScissor(x, y, width, height); }
void rlEnableWireMode(void) { flushIfPending(); glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }
void rlDisableWireMode(void) { flushIfPending(); glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }

void rlSetLineWidth(float width) {
    flushIfPending();
    R.lineWidth = width;
    glLineWidth(width);
}

float rlGetLineWidth(void) { return R.lineWidth; }
void rlEnableSmoothLines(void) { flushIfPending(); glEnable(GL_LINE_SMOOTH); }
void rlDisableSmoothLines(void) { flushIfPending(); glDisable(GL_LINE_SMOOTH); }

void rlClearColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    // Needs no flush, since the colour affects only later clears and not shapes being drawn.
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void rlClearScreenBuffers(void) {
    // Shapes issued before the clear have to be drawn before it; left in the batch, they would
    // turn up on the cleared target. GL applies the scissor rectangle and the colour and depth
    // masks to the clear as well.
    flushIfPending();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void rlCheckErrors(void) {
    // GL may hold several error flags and hands out one per call, so they are read until none is
    // left.
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError())
        TraceLog(LOG_WARNING, "GL: OpenGL error: 0x%04x", err);
}

void rlSetBlendMode(int mode) {
    // Setting the active mode again neither flushes nor breaks the batch. The custom modes are
    // applied each time, because their factors may have changed.
    if (R.blendMode == mode && mode != RL_BLEND_CUSTOM && mode != RL_BLEND_CUSTOM_SEPARATE) return;
    flushIfPending();
    applyBlendMode(mode);
    R.blendMode = mode;
}

void rlSetBlendFactors(int glSrcFactor, int glDstFactor, int glEquation) {
    R.blendSrc = glSrcFactor;
    R.blendDst = glDstFactor;
    R.blendEquation = glEquation;
    // With custom blending already active the new factors take effect at once. The flush still
    // draws waiting shapes with the old ones, as GL does not have the new ones until
    // applyBlendMode.
    if (R.blendMode == RL_BLEND_CUSTOM) {
        flushIfPending();
        applyBlendMode(RL_BLEND_CUSTOM);
    }
}

void rlSetBlendFactorsSeparate(int glSrcRGB, int glDstRGB, int glSrcAlpha, int glDstAlpha, int glEqRGB, int glEqAlpha) {
    R.blendSrcRGB = glSrcRGB;
    R.blendDstRGB = glDstRGB;
    R.blendSrcAlpha = glSrcAlpha;
    R.blendDstAlpha = glDstAlpha;
    R.blendEquationRGB = glEqRGB;
    R.blendEquationAlpha = glEqAlpha;
    if (R.blendMode == RL_BLEND_CUSTOM_SEPARATE) {
        flushIfPending();
        applyBlendMode(RL_BLEND_CUSTOM_SEPARATE);
    }
}

//----------------------------------------------------------------------------------
// Initialisation and state
//----------------------------------------------------------------------------------
void rlglInit(int width, int height) {
    R.modelview = R.projection = R.transform = plat::identity();
    R.current = &R.modelview;
    R.matrixMode = RL_MODELVIEW;
    R.transformRequired = false;
    R.stackCounter = 0;
    for (unsigned int &id : R.activeTextureId) id = 0;
    // A new window starts from the defaults, whatever an earlier one was left with.
    R.cullNear = RL_CULL_DISTANCE_NEAR;
    R.cullFar = RL_CULL_DISTANCE_FAR;
    R.lineWidth = 1.0f;
    // The records of GL's state describe the previous context, whose ids may come up again in this
    // one. Left as they were, they would make needed binds and uniform calls look redundant.
    R.programInUse = 0;
    R.selectedUnit = R.glActiveUnit = 0;
    for (unsigned int &id : R.unitWanted) id = 0;
    for (unsigned int &id : R.unitBound) id = 0;
    R.uniforms.clear();
    for (bool &known : R.attribDefaultKnown) known = false;
    R.ready = true;  // the context is current: loaders below may run

    R.defaultTextureId = loadDefaultTexture();
    loadDefaultShader();
    R.currentShaderId = R.defaultShaderId;
    R.currentShaderLocs = R.defaultShaderLocs;
    loadBatchBuffers();
    resetBatch();

    // Less or equal, not less: geometry drawn later at exactly the same depth still appears.
    glDepthFunc(GL_LEQUAL);
    // 2D drawing relies on order alone, so the depth test is off until asked for.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    R.blendMode = RL_BLEND_ALPHA;
    applyBlendMode(RL_BLEND_ALPHA);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    R.framebufferWidth = width;
    R.framebufferHeight = height;
    R.activeFramebuffer = 0;
    TraceLog(LOG_INFO, "RLGL: Default OpenGL state initialized successfully");
}

// Needs the context to be current still, as it deletes GL objects. A second call returns at once.
void rlglClose(void) {
    if (!R.ready) return;
    for (GLsync &fence : R.flushFence) {
        // Deleted here because they belong to this context; a later rlFlush in a new one must not
        // wait for them.
        if (fence) glDeleteSync(fence);
        fence = nullptr;
    }
    R.flushNext = 0;
    glDeleteBuffers(1, &B.vbo);
    glDeleteVertexArrays(1, &B.vao);
    glDeleteProgram(R.defaultShaderId);
    glDeleteShader(R.defaultVShaderId);
    glDeleteShader(R.defaultFShaderId);
    deleteTexture(R.defaultTextureId);
    B.vbo = B.vao = 0;
    R.defaultShaderId = R.defaultTextureId = 0;
    // From here on loaders return 0 and unload calls do nothing, so resources released after the
    // window was closed do not reach GL.
    R.ready = false;
    // Drops vertices not yet drawn. It comes after the default texture's id was set to 0, so the
    // run left behind does not name the deleted texture.
    resetBatch();
}

// Nothing to load: libepoxy looks up each GL function when it is first called.
void rlLoadExtensions(void *loader) { (void)loader; }

int rlGetVersion(void) { return 3; }  // RL_OPENGL_33

// Only remembers the size for the getter; the viewport is set separately through rlViewport.
void rlSetFramebufferWidth(int width) { R.framebufferWidth = width; }
int rlGetFramebufferWidth(void) { return R.framebufferWidth; }
void rlSetFramebufferHeight(int height) { R.framebufferHeight = height; }
int rlGetFramebufferHeight(void) { return R.framebufferHeight; }
unsigned int rlGetTextureIdDefault(void) { return R.defaultTextureId; }
unsigned int rlGetShaderIdDefault(void) { return R.defaultShaderId; }
// Hands out the array itself, not a copy, so writing to it changes the locations that default
// drawing uses.
int *rlGetShaderLocsDefault(void) { return R.defaultShaderLocs; }

//----------------------------------------------------------------------------------
// Textures
//----------------------------------------------------------------------------------
void rlGetGlTextureFormats(int format, unsigned int *glInternalFormat, unsigned int *glFormat, unsigned int *glType) {
    *glInternalFormat = 0;
    *glFormat = 0;
    *glType = 0;
    // A format not listed leaves all three outputs at 0 and logs a warning; callers test the
    // internal format for 0.
    switch (format) {
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: *glInternalFormat = GL_R8; *glFormat = GL_RED; *glType = GL_UNSIGNED_BYTE; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: *glInternalFormat = GL_RG8; *glFormat = GL_RG; *glType = GL_UNSIGNED_BYTE; break;
        // The packed formats hold a texel in one 16-bit number, red in the highest bits, so the
        // type says how the bits are divided.
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G6B5: *glInternalFormat = GL_RGB565; *glFormat = GL_RGB; *glType = GL_UNSIGNED_SHORT_5_6_5; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8: *glInternalFormat = GL_RGB8; *glFormat = GL_RGB; *glType = GL_UNSIGNED_BYTE; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G5B5A1: *glInternalFormat = GL_RGB5_A1; *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_5_5_5_1; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R4G4B4A4: *glInternalFormat = GL_RGBA4; *glFormat = GL_RGBA; *glType = GL_UNSIGNED_SHORT_4_4_4_4; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: *glInternalFormat = GL_RGBA8; *glFormat = GL_RGBA; *glType = GL_UNSIGNED_BYTE; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R32: *glInternalFormat = GL_R32F; *glFormat = GL_RED; *glType = GL_FLOAT; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32: *glInternalFormat = GL_RGB32F; *glFormat = GL_RGB; *glType = GL_FLOAT; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32A32: *glInternalFormat = GL_RGBA32F; *glFormat = GL_RGBA; *glType = GL_FLOAT; break;
        // The 16-bit channels are half floats, not integers.
        case RL_PIXELFORMAT_UNCOMPRESSED_R16: *glInternalFormat = GL_R16F; *glFormat = GL_RED; *glType = GL_HALF_FLOAT; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16: *glInternalFormat = GL_RGB16F; *glFormat = GL_RGB; *glType = GL_HALF_FLOAT; break;
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16A16: *glInternalFormat = GL_RGBA16F; *glFormat = GL_RGBA; *glType = GL_HALF_FLOAT; break;
        default: TraceLog(LOG_WARNING, "TEXTURE: Current format not supported (%i)", format); break;
    }
}

const char *rlGetPixelFormatName(unsigned int format) {
    switch (format) {
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: return "GRAYSCALE";
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: return "GRAY_ALPHA";
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G6B5: return "R5G6B5";
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8: return "R8G8B8";
        case RL_PIXELFORMAT_UNCOMPRESSED_R5G5B5A1: return "R5G5B5A1";
        case RL_PIXELFORMAT_UNCOMPRESSED_R4G4B4A4: return "R4G4B4A4";
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: return "R8G8B8A8";
        case RL_PIXELFORMAT_UNCOMPRESSED_R32: return "R32";
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32: return "R32G32B32";
        case RL_PIXELFORMAT_UNCOMPRESSED_R32G32B32A32: return "R32G32B32A32";
        case RL_PIXELFORMAT_UNCOMPRESSED_R16: return "R16";
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16: return "R16G16B16";
        case RL_PIXELFORMAT_UNCOMPRESSED_R16G16B16A16: return "R16G16B16A16";
        default: return "UNKNOWN";
    }
}

// Creates a texture from pixel data and returns its id, or 0 on failure. The mipmaps lie one after
// another in data, largest first. Null data only reserves the levels, as for a render target.
unsigned int rlLoadTexture(const void *data, int width, int height, int format, int mipmapCount) {
    if (!contextReady("TEXTURE:", "load texture")) return 0;
    unsigned int glInternal, glFormat, glType;
    rlGetGlTextureFormats(format, &glInternal, &glFormat, &glType);
    if (glInternal == 0 || width <= 0 || height <= 0) {
        TraceLog(LOG_WARNING, "TEXTURE: Failed to load texture (%ix%i, format %i)", width, height, format);
        return 0;
    }
    if (mipmapCount < 1) mipmapCount = 1;
    unsigned int id = 0;
    // Rows in memory follow each other without padding. At GL's default alignment of 4, an RGB row
    // 3 texels wide would be read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &id);
    bindTextureNow(id);
    const unsigned char *level = (const unsigned char *)data;
    int w = width, h = height;
    for (int i = 0; i < mipmapCount; i++) {
        glTexImage2D(GL_TEXTURE_2D, i, glInternal, w, h, 0, glFormat, glType, level);
        // For a 4 x 4 RGBA texture the steps are 64, 16 and 4 bytes. Null data stays null, so no
        // address is made up from it.
        if (level) level += (size_t)w * h * bytesPerPixel(format);
        // Halves downwards, but not below 1: a width of 5 goes 5, 2, 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    applySwizzle(format);
    // GL assumes a much longer chain by default, and a texture whose chain is incomplete cannot be
    // sampled with a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmapCount - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (mipmapCount > 1) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    bindTextureNow(0);
    TraceLog(LOG_INFO, "TEXTURE: [ID %u] Texture loaded successfully (%ix%i | %s | %i mipmaps)", id, width,
             height, rlGetPixelFormatName(format), mipmapCount);
    return id;
}

namespace {

// Makes a depth texture with storage but no contents, to be filled by rendering. The bits text is
// used in the log only.
unsigned int loadDepthTexture(int width, int height, GLenum internalFormat, GLenum type, const char *bits) {
    if (!contextReady("TEXTURE:", "load depth texture")) return 0;
    unsigned int id = 0;
    glGenTextures(1, &id);
    bindTextureNow(id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_DEPTH_COMPONENT, type, nullptr);
    // Nearest filtering needs no mipmaps, and depths of neighbouring texels are not blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    bindTextureNow(0);
    TraceLog(LOG_INFO, "TEXTURE: [ID %u] Depth texture loaded successfully (%s bits)", id, bits);
    return id;
}

}  // namespace

// The result is a texture id or a renderbuffer id. GL numbers the two separately, so the caller
// has to attach it with the matching type.
unsigned int rlLoadTextureDepth(int width, int height, bool useRenderBuffer) {
    if (!useRenderBuffer) return loadDepthTexture(width, height, GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT, "24");
    if (!contextReady("TEXTURE:", "load depth texture")) return 0;
    unsigned int id = 0;
    glGenRenderbuffers(1, &id);
    glBindRenderbuffer(GL_RENDERBUFFER, id);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    TraceLog(LOG_INFO, "TEXTURE: [ID %u] Depth renderbuffer loaded successfully (24 bits)", id);
    return id;
}

unsigned int rlLoadTextureDepth16(int width, int height) {
    return loadDepthTexture(width, height, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, "16");
}

// Replaces a rectangle of level 0, measured in texels. Smaller mipmap levels keep their old
// contents until they are made anew.
void rlUpdateTexture(unsigned int id, int offsetX, int offsetY, int width, int height, int format, const void *data) {
    unsigned int glInternal, glFormat, glType;
    rlGetGlTextureFormats(format, &glInternal, &glFormat, &glType);
    if (glInternal == 0) {
        TraceLog(LOG_WARNING, "TEXTURE: [ID %u] Failed to update for current texture format (%i)", id, format);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bindTextureNow(id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, glFormat, glType, data);
    bindTextureNow(0);
}

void rlUnloadTexture(unsigned int id) {
    // An id of 0 stands for no texture, and after rlglClose there is no context to delete from.
    if (R.ready && id != 0) deleteTexture(id);
}

namespace {

// Channels of the formats of one byte a channel, whose mipmaps are made on the processor; 0 for
// the others.
int byteChannels(int format) {
    switch (format) {
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAYSCALE: return 1;
        case RL_PIXELFORMAT_UNCOMPRESSED_GRAY_ALPHA: return 2;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8: return 3;
        case RL_PIXELFORMAT_UNCOMPRESSED_R8G8B8A8: return 4;
        default: return 0;
    }
}

// The next level down: each texel the rounded mean of the 2 x 2 above it (the last row or column
// repeated where a side is odd).
std::vector<unsigned char> halvedLevel(const std::vector<unsigned char> &src, int &w, int &h, int channels) {
    const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    std::vector<unsigned char> out((size_t)nw * nh * channels);
    for (int y = 0; y < nh; y++) {
        // The clamp matters for a side of 1, where both samples are row 0. On larger sides the
        // samples stay inside anyway: a height of 5 gives 2 rows, made from rows 0 to 3.
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < nw; x++) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < channels; c++) {
                auto at = [&](int sx, int sy) { return (int)src[((size_t)sy * w + sx) * channels + c]; };
                // Adding 2 before dividing by 4 rounds to nearest: 1, 2, 2 and 2 sum to 7, and 9 /
                // 4 gives 2. The sum is made in int, so it cannot overflow a byte.
                out[((size_t)y * nw + x) * channels + c] =
                    (unsigned char)((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
        }
    }
    // Hands the new size back to the caller. It has to wait until after the loops, since at()
    // still indexes the source by the old width.
    w = nw;
    h = nh;
    return out;
}

}  // namespace

// A software renderer compiles a program for each texture format the first time glGenerateMipmap
// meets it (~0.1 s at start-up, twice): for formats of one byte a channel the levels are made here
// from level 0 read back, and uploaded.
void rlGenTextureMipmaps(unsigned int id, int width, int height, int format, int *mipmaps) {
    bindTextureNow(id);
    int levels = 1;
    // The longer side sets the length of the chain: 8 x 4 goes 8, 4, 2, 1 and gives 4 levels.
    for (int size = width > height ? width : height; size > 1; size /= 2) levels++;
    // The level range must cover the chain before it is generated, or the texture stays incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    const int channels = byteChannels(format);
    unsigned int glInternal = 0, glFormat = 0, glType = 0;
    rlGetGlTextureFormats(format, &glInternal, &glFormat, &glType);
    if (channels > 0 && glInternal != 0) {
        // Sized from the arguments, while glGetTexImage writes the whole of level 0, so width,
        // height and format have to be the texture's own.
        std::vector<unsigned char> level((size_t)width * height * channels);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, glFormat, GL_UNSIGNED_BYTE, level.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int w = width, h = height;
        for (int i = 1; i < levels; i++) {
            // Each level is made from the one before it, and w and h shrink along with it, so they
            // are right for the upload below.
            level = halvedLevel(level, w, h, channels);
            glTexImage2D(GL_TEXTURE_2D, i, glInternal, w, h, 0, glFormat, GL_UNSIGNED_BYTE, level.data());
        }
    } else {
        // Packed 16-bit and float formats are left to GL, since averaging byte by byte would be
        // wrong for them.
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    bindTextureNow(0);
    *mipmaps = levels;
    TraceLog(LOG_INFO, "TEXTURE: [ID %u] Mipmaps generated automatically, total: %i", id, levels);
}

// Returns level 0 in a malloc'd buffer that the caller frees, or null on failure. As with the
// mipmaps, the size and format given have to match the texture, because GL writes all of it.
void *rlReadTexturePixels(unsigned int id, int width, int height, int format) {
    unsigned int glInternal, glFormat, glType;
    rlGetGlTextureFormats(format, &glInternal, &glFormat, &glType);
    // 0 for an unknown format or an empty size, both of which are refused below.
    const int size = width * height * bytesPerPixel(format);
    if (!contextReady("TEXTURE:", "read texture pixels")) return nullptr;
    if (glInternal == 0 || size <= 0) {
        TraceLog(LOG_WARNING, "TEXTURE: [ID %u] Data retrieval not suported for pixel format (%i)", id, format);
        return nullptr;
    }
    void *pixels = std::malloc(size);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    bindTextureNow(id);
    glGetTexImage(GL_TEXTURE_2D, 0, glFormat, glType, pixels);
    bindTextureNow(0);
    return pixels;
}

// Returns RGBA rows from the top down, malloc'd and for the caller to free. It reads the
// framebuffer bound for reading, so shapes still waiting in the batch are not in the picture.
unsigned char *rlReadScreenPixels(int width, int height) {
    if (!contextReady("TEXTURE:", "read screen pixels") || width <= 0 || height <= 0) return nullptr;
    const size_t row = (size_t)width * 4;
    unsigned char *bottomUp = (unsigned char *)std::malloc(row * height);
    unsigned char *topDown = (unsigned char *)std::malloc(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp);
    for (int y = 0; y < height; y++) {
        unsigned char *dst = topDown + row * y;
        // GL delivers the bottom row first: with a height of 4, output row 0 is input row 3.
        std::memcpy(dst, bottomUp + row * (height - 1 - y), row);
        for (int x = 0; x < width; x++) dst[x * 4 + 3] = 255;  // the screen has no transparency
    }
    std::free(bottomUp);
    return topDown;
}

//----------------------------------------------------------------------------------
// Framebuffers
//----------------------------------------------------------------------------------
unsigned int rlLoadFramebuffer(void) {
    if (!contextReady("FBO:", "create framebuffer")) return 0;
    unsigned int id = 0;
    glGenFramebuffers(1, &id);
    if (id == 0) TraceLog(LOG_WARNING, "FBO: Framebuffer object can not be created");
    return id;
}

// Binds the framebuffer just for the change and then restores the active one, so it can be called
// while drawing to another target. No flush is needed, as nothing is drawn in between.
void rlFramebufferAttach(unsigned int fboId, unsigned int texId, int attachType, int texType, int mipLevel) {
    glBindFramebuffer(GL_FRAMEBUFFER, fboId);
    GLenum attachment;
    if (attachType == RL_ATTACHMENT_DEPTH) attachment = GL_DEPTH_ATTACHMENT;
    else if (attachType == RL_ATTACHMENT_STENCIL) attachment = GL_STENCIL_ATTACHMENT;
    else attachment = GL_COLOR_ATTACHMENT0 + attachType;

    // Renderbuffers and textures need different calls. For a cube map texType selects the face,
    // which works because the faces are numbered from 0 in GL's order.
    if (texType == RL_ATTACHMENT_RENDERBUFFER)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, texId);
    else if (texType == RL_ATTACHMENT_TEXTURE2D)
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texId, mipLevel);
    else if (texType >= RL_ATTACHMENT_CUBEMAP_POSITIVE_X && texType <= RL_ATTACHMENT_CUBEMAP_NEGATIVE_Z)
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + texType, texId, mipLevel);
    glBindFramebuffer(GL_FRAMEBUFFER, R.activeFramebuffer);
}

void rlFramebufferDepthOnly(unsigned int fboId) {
    if (!R.ready || fboId == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fboId);
    // With no colour attachment, as for a shadow map, GL is told not to expect one for drawing or
    // reading. The setting is stored in the framebuffer, so once is enough.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, R.activeFramebuffer);
}

bool rlFramebufferComplete(unsigned int id) {
    if (!R.ready || id == 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is looked at, so each way out leaves the active framebuffer
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, R.activeFramebuffer);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    switch (status) {
        case GL_FRAMEBUFFER_UNSUPPORTED: TraceLog(LOG_WARNING, "FBO: [ID %u] Framebuffer is unsupported", id); break;
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: TraceLog(LOG_WARNING, "FBO: [ID %u] Framebuffer has incomplete attachment", id); break;
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: TraceLog(LOG_WARNING, "FBO: [ID %u] Framebuffer has a missing attachment", id); break;
        default: TraceLog(LOG_WARNING, "FBO: [ID %u] Framebuffer is incomplete (0x%04x)", id, status); break;
    }
    return false;
}

// Deletes the framebuffer together with the depth texture or renderbuffer attached to it, as
// raylib does; the colour texture stays with its owner.
void rlUnloadFramebuffer(unsigned int id) {
    if (!R.ready || id == 0) return;
    // Waiting shapes are drawn to the framebuffer still active, perhaps this very one, before it
    // goes away.
    flushIfPending();
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // The kind of attachment is asked first: it tells whether there is an object to name and which
    // delete call fits it. A texture goes through deleteTexture, so the unit records forget it
    // too.
    GLint depthType = GL_NONE, depthId = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    if (depthType != GL_NONE)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthId);
    GLuint depth = (GLuint)depthId;
    if (depthType == GL_RENDERBUFFER) glDeleteRenderbuffers(1, &depth);
    else if (depthType == GL_TEXTURE) deleteTexture(depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &id);
    // If the active framebuffer is the one deleted, drawing falls back to the window; otherwise
    // the active one is bound again.
    if (R.activeFramebuffer == id) R.activeFramebuffer = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, R.activeFramebuffer);
    TraceLog(LOG_INFO, "FBO: [ID %u] Unloaded framebuffer from VRAM (GPU)", id);
}

//----------------------------------------------------------------------------------
// Shaders
//----------------------------------------------------------------------------------
unsigned int rlCompileShader(const char *shaderCode, int type) {
    if (!contextReady("SHADER:", "compile shader") || shaderCode == nullptr) return 0;
    return compileOrLog(shaderCode, type);
}

// Links two compiled stages and returns the program, or 0. The stages stay the caller's to delete.
// A stage of 0, from a failed compile, fails here without a further message.
unsigned int rlLoadShaderProgram(unsigned int vShaderId, unsigned int fShaderId) {
    if (vShaderId == 0 || fShaderId == 0) return 0;
    const GLuint id = glCreateProgram();
    glAttachShader(id, vShaderId);
    glAttachShader(id, fShaderId);
    // Locations take effect only at linking, so they are set before it. Fixing them lets one
    // vertex array serve different programs. Names the shader does not use do no harm.
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_POSITION, RL_DEFAULT_SHADER_ATTRIB_NAME_POSITION);
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD, RL_DEFAULT_SHADER_ATTRIB_NAME_TEXCOORD);
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_NORMAL, RL_DEFAULT_SHADER_ATTRIB_NAME_NORMAL);
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_COLOR, RL_DEFAULT_SHADER_ATTRIB_NAME_COLOR);
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_TANGENT, RL_DEFAULT_SHADER_ATTRIB_NAME_TANGENT);
    glBindAttribLocation(id, RL_DEFAULT_SHADER_ATTRIB_LOCATION_TEXCOORD2, RL_DEFAULT_SHADER_ATTRIB_NAME_TEXCOORD2);
    glLinkProgram(id);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        forgetProgramUniforms(id);  // a new program under an id that an unloaded one had
        TraceLog(LOG_INFO, "SHADER: [ID %u] Program shader loaded successfully", id);
        return id;
    }
    char log[1024] = {};
    glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
    TraceLog(LOG_WARNING, "SHADER: [ID %u] Failed to link shader program: %s", id, log);
    glDeleteProgram(id);
    return 0;
}

// A null source stands for the default shader's stage.
unsigned int rlLoadShaderCode(const char *vsCode, const char *fsCode) {
    if (!contextReady("SHADER:", "load shader code")) return 0;
    // With neither source given, the caller gets the default program itself, not a copy;
    // rlUnloadShaderProgram leaves that id alone.
    if (vsCode == nullptr && fsCode == nullptr) return R.defaultShaderId;
    const unsigned int vs = vsCode ? rlCompileShader(vsCode, GL_VERTEX_SHADER) : R.defaultVShaderId;
    const unsigned int fs = fsCode ? rlCompileShader(fsCode, GL_FRAGMENT_SHADER) : R.defaultFShaderId;
    unsigned int id = 0;
    if (vs != 0 && fs != 0) id = rlLoadShaderProgram(vs, fs);
    // A stage compiled here is no longer needed after linking. While attached it would live as
    // long as the program, hence the detach. The default stages are shared and stay.
    if (vs != 0 && vs != R.defaultVShaderId) {
        if (id != 0) glDetachShader(id, vs);
        glDeleteShader(vs);
    }
    if (fs != 0 && fs != R.defaultFShaderId) {
        if (id != 0) glDetachShader(id, fs);
        glDeleteShader(fs);
    }
    if (id == 0) TraceLog(LOG_WARNING, "SHADER: Failed to load custom shader code");
    return id;
}

void rlUnloadShaderProgram(unsigned int id) {
    if (!R.ready || id == 0 || id == R.defaultShaderId) return;
    // Comes first, because rlSetShader flushes: shapes waiting for this shader are drawn while it
    // still exists.
    if (R.currentShaderId == id) rlSetShader(R.defaultShaderId, R.defaultShaderLocs);
    // GL keeps a program alive while it is in use. Moving off it frees it now, and keeps
    // programInUse from naming an id that a later program may receive.
    if (R.programInUse == id) useProgram(0);
    glDeleteProgram(id);
    forgetProgramUniforms(id);
    TraceLog(LOG_INFO, "SHADER: [ID %u] Unloaded shader program data from VRAM (GPU)", id);
}

// A missing uniform, which may just have been optimised away, is logged at debug level and gives
// -1, a location GL ignores in uniform calls.
int rlGetLocationUniform(unsigned int shaderId, const char *uniformName) {
    const int loc = glGetUniformLocation(shaderId, uniformName);
    if (loc == -1) TraceLog(LOG_DEBUG, "SHADER: [ID %u] Failed to find shader uniform: %s", shaderId, uniformName);
    return loc;
}

int rlGetLocationAttrib(unsigned int shaderId, const char *attribName) {
    const int loc = glGetAttribLocation(shaderId, attribName);
    if (loc == -1) TraceLog(LOG_DEBUG, "SHADER: [ID %u] Failed to find shader attribute: %s", shaderId, attribName);
    return loc;
}

// Bytes of one value of each RL_SHADER_UNIFORM_* type.
constexpr size_t UNIFORM_BYTES[] = {4, 8, 12, 16, 4, 8, 12, 16, 4};

// Writes to the program in use, so rlEnableShader has to come first. count is the number of array
// elements, not of components.
void rlSetUniform(int locIndex, const void *value, int uniformType, int count) {
    const float *f = (const float *)value;
    const int *i = (const int *)value;
    const bool known = uniformType >= 0 && uniformType < int(sizeof UNIFORM_BYTES / sizeof UNIFORM_BYTES[0]);
    // Only single values are compared and kept. The table is indexed by the type, so an unknown
    // type skips this and reaches the warning below.
    if (known && count == 1 && !uniformChanges(locIndex, value, UNIFORM_BYTES[uniformType])) return;
    if (count != 1) forgetUniforms(locIndex, count);
    switch (uniformType) {
        case RL_SHADER_UNIFORM_FLOAT: glUniform1fv(locIndex, count, f); break;
        case RL_SHADER_UNIFORM_VEC2: glUniform2fv(locIndex, count, f); break;
        case RL_SHADER_UNIFORM_VEC3: glUniform3fv(locIndex, count, f); break;
        case RL_SHADER_UNIFORM_VEC4: glUniform4fv(locIndex, count, f); break;
        case RL_SHADER_UNIFORM_INT:
        // A sampler's value is the number of a texture unit, an integer, not a texture id.
        case RL_SHADER_UNIFORM_SAMPLER2D: glUniform1iv(locIndex, count, i); break;
        case RL_SHADER_UNIFORM_IVEC2: glUniform2iv(locIndex, count, i); break;
        case RL_SHADER_UNIFORM_IVEC3: glUniform3iv(locIndex, count, i); break;
        case RL_SHADER_UNIFORM_IVEC4: glUniform4iv(locIndex, count, i); break;
        default: TraceLog(LOG_WARNING, "SHADER: Failed to set uniform value, data type not recognized");
    }
}

void rlSetUniformMatrix(int locIndex, Matrix mat) { setUniformMatrixGl(locIndex, mat); }

// Extra samplers take texture units 1..4 for the next batch flush. The texture is asked for on its
// unit at once as well, so a mesh drawn straight after sees it too.
void rlSetUniformSampler(int locIndex, unsigned int textureId) {
    for (int i = 0; i < RL_DEFAULT_BATCH_MAX_TEXTURE_UNITS; i++) {
        // Takes the entry that already holds this texture, or else the first free one. Entries
        // fill from the front and are freed together, so no match can lie behind a free one.
        if (R.activeTextureId[i] == textureId || R.activeTextureId[i] == 0) {
            // Tells the program in use to read this sampler from unit 1 + i, the unit on which the
            // flush asks for the same entry.
            setUniformIntGl(locIndex, 1 + i);
            R.activeTextureId[i] = textureId;
            activateUnit(1 + i);
            wantTexture(textureId);
            // Unit 0 is selected again, as later rlEnableTexture calls without a slot mean the
            // main texture.
            activateUnit(0);
            return;
        }
    }
    TraceLog(LOG_WARNING, "SHADER: No free texture unit for sampler (%u)", textureId);
}

// Sets the shader the next flush uses; GL's program does not change until then. A 0 id or null
// locations select the default pair, so id and locations always match.
void rlSetShader(unsigned int id, int *locs) {
    if (id == 0 || locs == nullptr) {
        id = R.defaultShaderId;
        locs = R.defaultShaderLocs;
    }
    // Setting the same shader again keeps the batch together.
    if (R.currentShaderId == id && R.currentShaderLocs == locs) return;
    // Shapes already waiting are drawn with the old shader, so the fields change only after the
    // flush.
    flushIfPending();
    R.currentShaderId = id;
    R.currentShaderLocs = locs;
}
