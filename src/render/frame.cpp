// One frame of the 3-D scene: the sun's shadow map and the scene in its fixed order.
#include "render/frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "app/main.h"
#include "combat/particles.h"
#include "core/math.h"
#include "data/custom_models.h"
#include "data/settings.h"
#include "flight/aircraft.h"
#include "flight/camera.h"
#include "flight/dynamics.h"
#include "net/protocol.h"
#include "net/session.h"
#include "raymath.h"
#include "render/aircraft_draw.h"
#include "render/combat_draw.h"
#include "render/draw_cells.h"
#include "render/pass_timing.h"
#include "render/people_draw.h"
#include "render/post.h"
#include "render/shaders.h"
#include "rlgl.h"
#include "world/airfield.h"
#include "world/city.h"
#include "world/course.h"
#include "world/environment.h"
#include "world/ferris.h"
#include "world/terrain.h"
#include "world/textures.h"
#include "world/valley_objects.h"
#include "world/world.h"

RenderTexture shadowRT = {};
int shadowRes = 0;
bool shadowReady = false;
bool shadowMapped = false;
Matrix lightVP = {};

namespace {

constexpr float TURBINE_SHADOW_R2 = 845000;  // m², turbine rotors cast shadows within ~919 m
constexpr float SHADOW_AHEAD = 195;          // m, shadow centre ahead of the camera in flight
constexpr float SKY_MIN_RADIUS = 21000;      // m
constexpr Color RING_NEXT = {255, 196, 0, 255};
constexpr Color RING_LATER = {102, 204, 255, 90};
constexpr Color BEAM_COLOR = {110, 90, 25, 255};
constexpr Color BEACON_RED = {255, 40, 30, 255};
constexpr Color STREET_LAMP = {255, 190, 110, 255};
constexpr float RUNWAY_GLOW = 3.2f;     // m, size of a runway light's glow
constexpr float GLOW_CLEARANCE = 0.1f;  // m, above the runway surface (0.06 m over the ground)
// m per quality: pedestrians beyond are a few pixels tall and skipped.
constexpr float PEOPLE_RANGE[3] = {400, 650, PEOPLE_DRAW_RANGE};
// Fraction of the fog distance per quality beyond which city cells are skipped: at 0.8 the fog
// covers 85 % of their colour.
constexpr float CITY_REACH[3] = {0.8f, 0.9f, 1};
// Per quality: whether the ground within the detail range is drawn from its near copy.
constexpr bool NEAR_GROUND_UP_CLOSE[3] = {true, false, false};
// Per quality: whether the cells' full and coarse meshes leave the GPU while no frame draws them;
// at 2 the detail range takes in most of the city and every copy stays up.
constexpr bool COPIES_PARKED[3] = {true, true, false};
constexpr float PARK_MARGIN = 300;  // m a copy's distance must pass its ranges by before it leaves the GPU

void setVec3(Shader s, int loc, Vector3 v) { SetShaderValue(s, loc, &v, SHADER_UNIFORM_VEC3); }
void setFloat(Shader s, int loc, float f) { SetShaderValue(s, loc, &f, SHADER_UNIFORM_FLOAT); }

float gray() { return WEATHER_GRAY[std::clamp(S.weather, 0, 2)]; }
float smooth01(float x) { return x * x * (3 - 2 * x); }
float horizontalDist(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

Color withAlpha(Color c, float a) {
    c.a = (unsigned char)std::clamp(a * 255.0f, 0.0f, 255.0f);
    return c;
}

// Flat disc at p, yawed, scaled across (x) and along (z).
Matrix flatDisc(Vector3 p, float yaw, float across, float along) {
    Matrix m = MatrixMultiply(MatrixScale(across, along, 1), MatrixRotateX(-PI / 2));
    return MatrixMultiply(MatrixMultiply(m, MatrixRotateY(yaw)), MatrixTranslate(p.x, p.y, p.z));
}

// A software renderer bins every submitted triangle in memory until the next flush: the world's
// meshes are handed over every FLUSH_TRIANGLES, so that the bins of a whole pass are never held
// at once (at quality 2 they took ~75 MB).
constexpr int FLUSH_TRIANGLES = 20000;
int trianglesSinceFlush = 0;

void drawIfFilled(const Mesh &m, const Material &mat, Matrix t) {
    if (m.vertexCount <= 0 || m.vaoId == 0) return;
    DrawMesh(m, mat, t);
    trianglesSinceFlush += m.triangleCount;
    if (trianglesSinceFlush >= FLUSH_TRIANGLES) {
        rlFlush();
        trianglesSinceFlush = 0;
    }
}

void drawPlayerPlane(float time, bool cockpit, bool shadow) {
    const float lights = shadow ? 0 : (lightsOn() ? 2.2f : 1.0f);
    drawPlane(P.type, P.pos, P.rot, P.throttle, P.gearDown, !shadow && P.afterburner, !shadow && flashT > 0, propAngle,
              !shadow && cockpit, time, lights, P.bombs);
}

// Placed user objects, drawn where culling is off; with cull, those beyond the fog (less their
// size) are skipped.
void drawPlacedObjects(float specular, bool cull) {
    for (const PlacedObject &o : placedObjects) {
        if (o.model < 0 || o.model >= (int)customObjects.size()) continue;
        if (cull) {
            const Vector3 centre = Vector3Scale(Vector3Add(o.boxMin, o.boxMax), 0.5f);
            if (Vector3Distance(centre, cam.position) - Vector3Distance(o.boxMax, o.boxMin) > E.fogFar) continue;
        }
        drawCustomParts(customObjects[o.model], MatrixTranslate(o.pos.x, o.pos.y, o.pos.z), specular);
    }
    rlDisableBackfaceCulling();  // drawCustomParts leaves culling on; both callers draw without it
}

// Other players of a network game that have sent a state and are not crashed.
bool remoteShown(int id, const RemotePlayer &r) {
    return r.active && id != myId && !r.snap && !(r.st.flags & SF_CRASHED);
}

void drawRemotePlanes(float time, bool shadow) {
    const float lights = shadow ? 0 : (lightsOn() ? 2.2f : 1.0f);
    for (int id = 0; id < (int)remotes.size(); id++) {
        const RemotePlayer &r = remotes[id];
        if (!remoteShown(id, r)) continue;
        const uint8_t f = r.st.flags;
        drawPlane(remoteType(r.st), r.dispPos, r.dispRot, r.st.throttle, f & SF_GEAR_DOWN,
                  !shadow && (f & SF_AFTERBURNER), !shadow && (f & SF_FIRING), r.propAngle, false, time, lights,
                  r.st.bombs);
    }
}

//----------------------------------------------------------------------------------
// Shadow map
//----------------------------------------------------------------------------------
void unloadShadowMap() {
    if (shadowRT.id) rlUnloadFramebuffer(shadowRT.id);
    if (shadowRT.texture.id) rlUnloadTexture(shadowRT.texture.id);
    if (shadowRT.depth.id) rlUnloadTexture(shadowRT.depth.id);
    shadowRT = {};
}

void makeShadowMap(int res) {
    unloadShadowMap();
    shadowRT.id = rlLoadFramebuffer();
    // No colour texture: the map is depth alone (its size stays in `texture`, which sets the viewport).
    // 16 bits over the light's 3 km of depth are steps of 5 cm, well inside the shadow bias.
    shadowRT.texture = {0, res, res, 1, PIXELFORMAT_UNCOMPRESSED_R8G8B8A8};
    shadowRT.depth = {rlLoadTextureDepth16(res, res), res, res, 1, 19};
    rlFramebufferAttach(shadowRT.id, shadowRT.depth.id, RL_ATTACHMENT_DEPTH, RL_ATTACHMENT_TEXTURE2D, 0);
    rlFramebufferDepthOnly(shadowRT.id);
    shadowReady = shadowRT.id != 0 && rlFramebufferComplete(shadowRT.id);
    shadowDepthTex = shadowRT.depth;
    shadowRes = res;
}

void shadowsOff() {
    setFloat(litShader, locShadowOn, 0);
    bindShadowTex(false);
}

Vector3 shadowCentre(bool outsideFlight) {
    if (outsideFlight) return P.pos;
    Vector3 ahead = Vector3Subtract(cam.target, cam.position);
    ahead.y = 0;
    return Vector3Add(cam.position, Vector3Scale(norm(ahead), SHADOW_AHEAD));
}

const Material &cellMaterial(const DrawCell &d) { return d.kind == CELL_CITY_TEX ? cityMat : litMat; }

int topVegLayer() { return std::min(vegLayersAt(S.quality), vegLayersOnGpu) - 1; }

// The first `triangles` of m (its layers up to one), or no mesh where that is none.
Mesh firstTriangles(const Mesh &m, int triangles) {
    if (triangles <= 0) return {};
    Mesh part = m;
    part.triangleCount = triangles;
    return part;
}

// Ground, vegetation and city within the map's square (less their size), the depth program only.
void drawShadowWorld(Vector3 centre) {
    for (const Chunk &c : terrainChunks)
        if (horizontalDist(c.center, centre) - c.radius <= SHADOW_SPAN)
            drawIfFilled(c.terrain, depthMat, MatrixIdentity());
    // Where the light enters a closed shape it meets a face turned to it: the cells' faces turned
    // away add nothing to the map (see drawShownCells).
    rlEnableBackfaceCulling();
    for (const DrawCell &d : drawCells)
        if (cellDistance(d, centre) <= SHADOW_SPAN)
            drawIfFilled(d.kind == CELL_VEG ? firstTriangles(d.mesh, d.layerEnd[0][topVegLayer()]) : d.mesh, depthMat,
                         MatrixIdentity());
    rlDisableBackfaceCulling();
    drawIfFilled(staticMesh, depthMat, MatrixIdentity());
}

void drawShadowCasters(Vector3 centre, float time) {
    rlDisableBackfaceCulling();
    drawShadowWorld(centre);
    if (ferris.radius > 0 && Vector3Distance(ferris.hub, centre) <= SHADOW_SPAN) drawFerris(time);
    drawPlacedObjects(0, false);
    for (const Turbine &tb : turbines)
        if (Vector3DistanceSqr(tb.hub, centre) <= TURBINE_SHADOW_R2) DrawMesh(rotorMesh, litMat, rotorMatrix(tb, time));
    rlEnableBackfaceCulling();
    if (!P.crashed) drawPlayerPlane(time, false, true);
    drawRemotePlanes(time, true);
}

//----------------------------------------------------------------------------------
// Scene steps, in the order render3D runs them
//----------------------------------------------------------------------------------
void drawSky(float time, float radius) {
    useSkyProgram(skyFeatures(E.stars));
    setVec3(skyShader, skyLoc[0], cam.position);
    setVec3(skyShader, skyLoc[1], E.topColor);
    setVec3(skyShader, skyLoc[2], E.bottomColor);
    setVec3(skyShader, skyLoc[3], E.groundColor);
    setVec3(skyShader, skyLoc[4], E.sunDir);
    setVec3(skyShader, skyLoc[5], Vector3Scale(E.sunColor, 1 - 0.7f * gray()));
    setFloat(skyShader, skyLoc[6], E.sunSize);
    setFloat(skyShader, skyLoc[7], E.stars);
    setFloat(skyShader, skyLoc[8], time);
    rlDisableDepthMask();
    rlDisableBackfaceCulling();
    Matrix m = MatrixMultiply(MatrixScale(radius, radius, radius),
                              MatrixTranslate(cam.position.x, cam.position.y, cam.position.z));
    DrawMesh(skyMesh, skyMat, m);
    rlEnableBackfaceCulling();
    rlEnableDepthMask();
}

void setLitUniforms() {
    setVec3(litShader, L[0], E.sunDir);
    setVec3(litShader, L[1], E.sunColor);
    setVec3(litShader, L[2], E.skyAmb);
    setVec3(litShader, L[3], E.groundAmb);
    setVec3(litShader, L[4], E.fogColor);
    setFloat(litShader, L[5], E.fogNear);
    setFloat(litShader, L[6], E.fogFar);
    setVec3(litShader, L[7], cam.position);
    Vector3 spotPos = Vector3Add(P.pos, Vector3RotateByQuaternion({0, -0.6f, -2.5f}, P.rot));
    Vector3 spotDir = norm(Vector3RotateByQuaternion({0, -12, -80}, P.rot));
    float spotI = (lightsOn() && !P.crashed) ? (D().drone ? 0.45f : 1.6f) : 0.0f;
    setVec3(litShader, L[11], spotPos);
    setVec3(litShader, L[12], spotDir);
    setFloat(litShader, L[13], spotI);
    setFloat(litShader, locShadowOn, shadowMapped ? 1.0f : 0.0f);
    if (!shadowMapped) return;
    setFloat(litShader, locShadowTexel, 1.0f / (float)shadowRes);
    setFloat(litShader, locShadowRange, SHADOW_FAR - SHADOW_NEAR);
    SetShaderValueMatrix(litShader, locLightVP, lightVP);
}

struct ViewCone {
    Vector3 dir;      // unit view direction
    float halfAngle;  // rad
};

ViewCone viewCone() {
    const float aspect = (float)GetScreenWidth() / (float)std::max(GetScreenHeight(), 1);
    return {norm(Vector3Subtract(cam.target, cam.position)), cullHalfAngle(cam.fovy, aspect)};
}

// Kept from frame to frame, so that listing the chunks in view allocates nothing.
std::vector<const Chunk *> shownChunks;

const std::vector<const Chunk *> &visibleChunks(const ViewCone &view) {
    shownChunks.clear();
    for (const Chunk &c : terrainChunks)
        if (chunkVisible(c, cam.position, view.dir, view.halfAngle, E.fogFar)) shownChunks.push_back(&c);
    return shownChunks;
}

// The mesh of a cell the scene draws (0 full, 1 coarse, 2 far; -1 none) where copyAtDistance
// names `copy`: a city square's full plain meshes within the detail range, its forms cells'
// coarse or far copy beyond; the facade blocks whole at every distance; vegetation from the copy
// named where there is one, else the next finer one.
int meshDrawn(const DrawCell &d, int copy) {
    switch (d.kind) {
        case CELL_CITY_TEX: return 0;
        case CELL_CITY_PLAIN: return copy == 0 ? 0 : -1;
        case CELL_CITY_FORMS: return copy == 0 ? -1 : copy;
        default:
            if (copy == 2 && d.far.vertexCount > 0) return 2;
            if (copy >= 1 && d.coarse.vertexCount > 0) return 1;
            return 0;
    }
}

// Whether the scene draws mesh k of the cell from any distance in [nearest, farthest]: the copy
// copyAtDistance names only grows with the distance.
bool drawnWithin(const DrawCell &d, int k, float nearest, float farthest) {
    for (int copy = copyAtDistance(nearest, S.quality); copy <= copyAtDistance(farthest, S.quality); copy++)
        if (meshDrawn(d, copy) == k) return true;
    return false;
}

// A vegetation cell's layers up to the quality's top within 0.7 of the view distance, layer 0
// alone beyond.
Mesh cellMesh(const DrawCell &d) {
    const float distance = cellDistance(d, cam.position);
    const int top = distance < 0.7f * E.fogFar ? topVegLayer() : 0;
    const int k = meshDrawn(d, copyAtDistance(distance, S.quality));
    return k < 0 ? Mesh{} : firstTriangles(cellCopy(d, k), d.layerEnd[k][top]);
}

// The chunk's full ground within the detail range (its near copy at the low qualities), its coarse
// and far copies beyond, as for cells.
const Mesh &groundMesh(const Chunk &c) {
    const size_t i = size_t(&c - terrainChunks.data());
    const int copy = copyAtDistance(chunkDistance(c, cam.position), S.quality);
    if (i < farGround.size() && farGround[i].vertexCount > 0 && copy == 2) return farGround[i];
    if (i < coarseGround.size() && coarseGround[i].vertexCount > 0 && copy >= 1) return coarseGround[i];
    const bool nearCopy = NEAR_GROUND_UP_CLOSE[std::clamp(S.quality, 0, 2)];
    if (nearCopy && i < nearGround.size() && nearGround[i].vertexCount > 0) return nearGround[i];
    return c.terrain;
}

bool cellShown(const DrawCell &d, const ViewCone &view, float reach = 1) {
    return cellVisible(d.center, d.radius, cam.position, view.dir, view.halfAngle, reach * E.fogFar);
}

void drawGround(const std::vector<const Chunk *> &chunks, const ViewCone &view) {
    setLit(0, 0, 1);
    for (const Chunk *c : chunks) drawIfFilled(groundMesh(*c), litMat, MatrixIdentity());
    // The skirt's mountains show as fog-coloured outlines against the sky far past the fog's end:
    // its tiles are culled by the view's direction alone.
    setLit(0, 0, 0.6f);
    const float anyDistance = std::numeric_limits<float>::infinity();
    for (const DrawCell &t : skirtTiles)
        if (cellVisible(t.center, t.radius, cam.position, view.dir, view.halfAngle, anyDistance))
            drawIfFilled(t.mesh, litMat, MatrixIdentity());
}

bool vegetationShown(const DrawCell &d, const ViewCone &view) { return d.kind == CELL_VEG && cellShown(d, view); }

bool cityShown(const DrawCell &d, const ViewCone &view) {
    return d.kind != CELL_VEG && cellShown(d, view, CITY_REACH[std::clamp(S.quality, 0, 2)]);
}

Mesh cityCellMesh(const DrawCell &d) {
    const int k = meshDrawn(d, copyAtDistance(cellDistance(d, cam.position), S.quality));
    return k < 0 ? Mesh{} : cellCopy(d, k);
}

// The cells `shown` passes, drawn from the copies `meshOf` picks. Trees and the city are closed
// shapes wound the way their normals point, so no back face of a full mesh ever shows: culled,
// they cost the renderer no setup. The copies (a simplified one may have a triangle flipped, the
// city's forms have open ends) stay two-sided.
// The copies drawn two-sided after the culled ones, kept from call to call so that listing them
// allocates nothing.
std::vector<std::pair<Mesh, const Material *>> twoSidedCopies;

void drawShownCells(const ViewCone &view, bool (*shown)(const DrawCell &, const ViewCone &),
                    Mesh (*meshOf)(const DrawCell &)) {
    twoSidedCopies.clear();
    rlEnableBackfaceCulling();
    for (const DrawCell &d : drawCells) {
        if (!shown(d, view)) continue;
        const Mesh m = meshOf(d);
        if (m.vertexCount <= 0) continue;
        if (m.vaoId == d.mesh.vaoId) drawIfFilled(m, cellMaterial(d), MatrixIdentity());
        else twoSidedCopies.push_back({m, &cellMaterial(d)});
    }
    rlDisableBackfaceCulling();
    for (const auto &[m, material] : twoSidedCopies) drawIfFilled(m, *material, MatrixIdentity());
}

void drawObjectLayers(const ViewCone &view) {
    setLit(0.05f, 0, 0);
    drawShownCells(view, vegetationShown, cellMesh);
}

void drawCity(const ViewCone &view, float time) {
    setFloat(litShader, locNightWin, lightsOn() ? 1.0f : 0.0f);
    setLit(0.08f, 0, 0);
    drawShownCells(view, cityShown, cityCellMesh);
    setFloat(litShader, locNightWin, 0);
    if (ferris.radius > 0) drawFerris(time);
    drawIfFilled(staticMesh, litMat, MatrixIdentity());
}

void drawRunwayAndRotors(float time) {
    setLit(0.1f, 0, 0);
    DrawMesh(runwayMesh, runwayMat, MatrixTranslate(0, 12.06f, 0));
    for (const Turbine &tb : turbines) drawLit(rotorMesh, rotorMatrix(tb, time), WHITE, 0.2f, 0);
}

// A ring or balloon beyond the detail range from its copy with fewer segments, like the cells.
const Mesh &meshAt(Vector3 p, const Mesh &full, const Mesh &far) {
    const bool afar = copyAtDistance(Vector3Distance(p, cam.position), S.quality) >= 1;
    return afar && far.vertexCount > 0 ? far : full;
}

// The next ring is opaque and drawn with the opaque scene.
void drawNextRing() {
    if (P.ringIdx < 0 || P.ringIdx >= (int)rings.size()) return;
    drawLit(meshAt(rings[P.ringIdx].pos, ringMesh, ringFarMesh),
            TRS(rings[P.ringIdx].pos, rings[P.ringIdx].rot, {1, 1, 1}), RING_NEXT, 0.8f, 0.45f);
}

// The later rings are translucent: drawn after the opaque scene without depth writes, so nothing
// behind them is clipped away.
void drawLaterRings() {
    rlDisableDepthMask();
    for (int i = std::max(P.ringIdx + 1, 0); i < (int)rings.size(); i++)
        drawLit(meshAt(rings[i].pos, ringMesh, ringFarMesh), TRS(rings[i].pos, rings[i].rot, {1, 1, 1}), RING_LATER,
                0.0f, 0.7f);
    rlDrawRenderBatchActive();
    rlEnableDepthMask();
}

void drawBalloons(float time) {
    if (D().guns <= 0) return;
    for (const Balloon &b : balloons) {
        if (!b.alive) continue;
        Vector4 spin = QuaternionFromAxisAngle({0, 1, 0}, 0.1f * time + b.phase);
        drawLit(meshAt(b.current, balloonMesh, balloonFarMesh), TRS(b.current, spin, {1, 1, 1}), b.color, 0.5f, 0);
    }
}

void drawPlayerShadow() {
    if (P.crashed) return;
    const float ground = std::max(groundHeight(P.pos.x, P.pos.z), -1000.0f);
    const float height = P.pos.y - ground;
    if (height >= 150) return;
    const float tip = D().tipX;
    const float yaw = eulerFromQuat(P.rot).y;
    const Color c = withAlpha(BLACK, (1 - height / 150) * 110 * (1 - gray()) / 255);
    drawLit(discMesh, flatDisc({P.pos.x, ground + 0.25f, P.pos.z}, yaw, 1.1f * tip, 0.77f * tip), c, 0, 1);
}

void drawRiver(float time) {
    const float g = gray(), waves = S.quality == 0 ? 0.0f : 1.0f;
    useWaterProgram(waterFeatures(waves));
    setVec3(waterShader, waterLoc[0], cam.position);
    setFloat(waterShader, waterLoc[1], time);
    setFloat(waterShader, waterLoc[2], waves);
    setFloat(waterShader, waterLoc[3], 12000);
    setVec3(waterShader, waterLoc[5], E.sunDir);
    setVec3(waterShader, waterLoc[6], Vector3Scale(E.sunColor, 1 - 0.8f * g));
    setVec3(waterShader, waterLoc[7], E.deepColor);
    setVec3(waterShader, waterLoc[8], E.shallowColor);
    setVec3(waterShader, waterLoc[9], E.topColor);
    setVec3(waterShader, waterLoc[10], E.fogColor);
    setVec3(waterShader, waterLoc[11], E.foamColor);
    setVec3(waterShader, waterLoc[12], E.fogColor);
    setFloat(waterShader, waterLoc[13], E.fogNear);
    setFloat(waterShader, waterLoc[14], E.fogFar);
    rlDisableBackfaceCulling();
    drawIfFilled(riverMesh, waterMat, MatrixIdentity());
    rlEnableBackfaceCulling();
}

void drawGuideBeam() {
    if (P.ringIdx < 0 || P.ringIdx >= (int)rings.size()) return;
    const Vector3 r = rings[P.ringIdx].pos;
    BeginBlendMode(BLEND_ADDITIVE);
    rlDisableDepthMask();
    drawLit(beamMesh, MatrixTranslate(r.x, r.y + 20, r.z), BEAM_COLOR, 0, 1);
    rlDrawRenderBatchActive();
    rlEnableDepthMask();
    EndBlendMode();
}

// The puffs in reach, farthest first (squared distance, index): kept from frame to frame, so that
// sorting them allocates nothing.
std::vector<std::pair<float, int>> cloudOrder;

void drawClouds() {
    const int shown = visibleClouds(S.weather, S.quality);
    const float limit = 1.2f * E.fogFar * E.fogFar;
    cloudOrder.clear();
    for (int i = 0; i < (int)puffs.size(); i++) {
        if (puffs[i].cloud >= shown) continue;
        const float d2 = Vector3DistanceSqr(puffs[i].position, cam.position);
        if (d2 <= limit) cloudOrder.push_back({d2, i});
    }
    std::sort(cloudOrder.begin(), cloudOrder.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[d2, i] : cloudOrder) {
        const Puff &p = puffs[i];
        const float d = std::sqrt(d2);
        const float a =
            d < E.fogNear ? 1 : 1 - smooth01(std::clamp((d - E.fogNear) / (1.05f * E.fogFar - E.fogNear), 0.0f, 1.0f));
        const Vector3 c = Vector3Lerp(E.fogColor, Vector3Scale(E.cloudColor, p.shade), a);
        const float alpha = 0.85f * smooth01(std::clamp((d - 20) / 70, 0.0f, 1.0f));
        DrawBillboard(cam, glowTex, p.position, p.size, ColorFromNormalized({c.x, c.y, c.z, alpha}));
    }
}

void drawBillboardIf(Vector3 p, float size, Color c) {
    if (c.a > 0) DrawBillboard(cam, glowTex, p, size, c);
}

// A glow turns to face the camera, so its edge can reach half its size below its centre: a lamp
// on the ground is drawn that high above it, so the ground cuts no part of its glow.
Vector3 glowAboveGround(Vector3 p, float size) {
    return {p.x, std::max(p.y, groundHeight(p.x, p.z) + size / 2 + GLOW_CLEARANCE), p.z};
}

void drawLights(float time) {
    const float night = E.night;
    if (lightsOn())
        for (size_t i = 0; i < runwayLights.size() && i < runwayLightCol.size(); i++) {
            Color c = runwayLightCol[i];
            drawBillboardIf(glowAboveGround(runwayLights[i], RUNWAY_GLOW), RUNWAY_GLOW,
                            withAlpha(c, c.a / 255.0f * night));
        }
    if (std::fmod(time, 1.5f) < 0.75f)
        for (const Vector3 &m : masts) drawBillboardIf(m, 6 + 6 * night, BEACON_RED);
    if (lightsOn()) {
        const float reach2 = 0.6f * E.fogFar * E.fogFar;
        for (const Vector3 &p : streetLights)
            if (Vector3DistanceSqr(p, cam.position) <= reach2) drawBillboardIf(p, 5.5f, withAlpha(STREET_LAMP, night));
        for (const Vector3 &p : stadiumLights) drawBillboardIf(p, 16, withAlpha(WHITE, night));
    }
    for (const Turbine &tb : turbines)
        if (std::fmod(time + tb.phase, 2.0f) < 0.5f)
            drawBillboardIf(Vector3Add(tb.hub, {0, 3, 0}), 3 + 4 * night, BEACON_RED);
}

void drawParticles(bool additive) {
    for (const Particle &p : particles) {
        if (p.additive != additive) continue;
        const float f = std::clamp(p.life / std::max(p.maxLife, 1e-6f), 0.0f, 1.0f);
        drawBillboardIf(p.pos, p.size, withAlpha(p.color, additive ? f : 0.9f * f));
    }
}

}  // namespace

//----------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------
int shadowMapSize(int quality, bool shadows) {
    if (!shadows || quality <= 0) return 0;
    return quality == 1 ? 1024 : 2048;
}

bool cellCopiesParked(int quality) { return COPIES_PARKED[std::clamp(quality, 0, 2)]; }

void fitCellCopies(bool mapped, Vector3 shadowCentre) {
    if (!cellCopiesParked(S.quality)) return;
    for (DrawCell &d : drawCells) {
        const float distance = cellDistance(d, cam.position);
        const float toShadow = mapped ? cellDistance(d, shadowCentre) : std::numeric_limits<float>::infinity();
        for (int k = 0; k < 2; k++) {
            // The shadow pass draws every cell's full mesh in its square.
            const bool shadowNow = k == 0 && toShadow <= SHADOW_SPAN;
            const bool shadowSoon = k == 0 && toShadow <= SHADOW_SPAN + PARK_MARGIN;
            if (shadowNow || drawnWithin(d, k, distance, distance)) fitCellCopy(d, k, true);
            else if (!shadowSoon && !drawnWithin(d, k, distance - PARK_MARGIN, distance + PARK_MARGIN))
                fitCellCopy(d, k, false);
        }
    }
}

bool fullGroundDrawn(int quality, bool shadows) {
    return shadowMapSize(quality, shadows) > 0 || !NEAR_GROUND_UP_CLOSE[std::clamp(quality, 0, 2)];
}

Vector3 lightUp(Vector3 sunDir) { return std::fabs(sunDir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0}; }

Vector3 snapToTexels(Vector3 c, int res) {
    const float step = SHADOW_SPAN / (float)res;
    return {std::round(c.x / step) * step, std::round(c.y / step) * step, std::round(c.z / step) * step};
}

float cullHalfAngle(float fovyDeg, float aspect) { return std::min(fovyDeg * 0.5f * aspect + 8.0f, 80.0f) * DEG2RAD; }

bool cellVisible(Vector3 centre, float radius, Vector3 camPos, Vector3 viewDir, float halfAngle, float fogFar) {
    const Vector3 toP = Vector3Subtract(centre, camPos);
    const float d = len(toP);
    if (d - radius > fogFar) return false;
    return d <= radius || d * std::cos(halfAngle) - radius <= Vector3DotProduct(toP, viewDir);
}

float chunkDistance(const Chunk &c, Vector3 p) {
    const float half = 0.5f * CHUNK_CELLS * HEIGHT_GRID_STEP;
    return std::hypot(std::max(std::fabs(p.x - c.center.x) - half, 0.0f),
                      std::max(std::fabs(p.z - c.center.z) - half, 0.0f));
}

int copyAtDistance(float distance, int quality) {
    const int q = std::clamp(quality, 0, 2);
    if (distance > FAR_RANGE[q]) return 2;
    return distance > DETAIL_RANGE[q] ? 1 : 0;
}

bool chunkVisible(const Chunk &c, Vector3 camPos, Vector3 viewDir, float halfAngle, float fogFar) {
    const Vector3 p = {c.center.x, std::clamp(camPos.y, 0.0f, 400.0f), c.center.z};
    const Vector3 toP = Vector3Subtract(p, camPos);
    const float d = len(toP);
    if (d - c.radius > fogFar) return false;
    if (d > c.radius && d * std::cos(halfAngle) - c.radius > Vector3DotProduct(toP, viewDir)) return false;
    return true;
}

//----------------------------------------------------------------------------------
// The passes
//----------------------------------------------------------------------------------
void shadowPass(float time, bool outsideFlight) {
    const int res = shadowMapSize(S.quality, S.shadows);
    keepFullGround(fullGroundDrawn(S.quality, S.shadows));
    parkCellCopies(cellCopiesParked(S.quality));  // before a re-cut vegetation is uploaded
    keepVegLayers(vegLayersAt(S.quality));
    if (res > 0 && shadowRes != res) makeShadowMap(res);
    const bool mapped = res > 0 && shadowReady;
    const Vector3 centre = mapped ? snapToTexels(shadowCentre(outsideFlight), res) : Vector3{};
    fitCellCopies(mapped, centre);
    useLitProgram(litFeatures(S.quality, mapped, lightsOn()));
    shadowsOff();
    shadowMapped = false;
    if (!mapped) return;

    Camera3D light = {};
    light.position = Vector3Add(centre, Vector3Scale(E.sunDir, 1500));
    light.target = centre;
    light.up = lightUp(E.sunDir);
    light.fovy = SHADOW_SPAN;
    light.projection = CAMERA_ORTHOGRAPHIC;

    BeginTextureMode(shadowRT);
    ClearBackground(WHITE);
    rlSetClipPlanes(SHADOW_NEAR, SHADOW_FAR);
    BeginMode3D(light);
    lightVP = MatrixMultiply(rlGetMatrixModelview(), rlGetMatrixProjection());
    setLit(0, 0, 0);
    drawShadowCasters(centre, time);
    rlDrawRenderBatchActive();
    EndMode3D();
    EndTextureMode();
    shadowMapped = true;
    bindShadowTex(true);
}

void render3D(float time, bool outsideFlight) {
    const bool cockpit = !outsideFlight && camMode == 1;
    const float skyR = std::max(SKY_MIN_RADIUS, 1.3f * E.fogFar);
    rlSetClipPlanes(cockpit ? 0.2 : 0.6, 10000 + skyR);
    BeginMode3D(cam);

    // The ground's program carries the detail; every later lit draw uses the one without it.
    const int lit = litFeatures(S.quality, shadowMapped, lightsOn());
    useLitProgram(lit | LIT_DETAIL);
    setLitUniforms();
    rlDisableBackfaceCulling();
    const ViewCone view = viewCone();
    drawGround(visibleChunks(view), view);
    // A software renderer rasterises only what has been flushed, on threads of its own: handed
    // over part by part, the ground's pixels are filled while this thread submits the city.
    rlFlush();
    useLitProgram(lit);
    setLitUniforms();
    drawObjectLayers(view);
    drawCity(view, time);
    rlFlush();
    // The sky writes no depth and lies behind everything: drawn after the ground and the city, it
    // is shaded only where it shows.
    drawSky(time, skyR);
    rlDisableBackfaceCulling();
    drawPlacedObjects(0.15f, true);
    drawRunwayAndRotors(time);
    rlEnableBackfaceCulling();

    drawNextRing();
    drawBalloons(time);
    if (!P.crashed) drawPlayerPlane(time, cockpit, false);
    drawRemotePlanes(time, false);
    drawPeople(cam.position, view.dir, PEOPLE_RANGE[std::clamp(S.quality, 0, 2)], view.halfAngle);
    drawBombs();
    drawCraters();
    drawBullets();
    drawPlayerShadow();
    drawRiver(time);
    drawLaterRings();
    drawGuideBeam();

    rlDisableDepthMask();
    drawClouds();
    BeginBlendMode(BLEND_ADDITIVE);
    drawLights(time);
    drawParticles(true);
    BeginBlendMode(BLEND_ALPHA);
    drawParticles(false);
    rlDrawRenderBatchActive();
    rlEnableDepthMask();
    EndMode3D();
}

void drawScene(float time, bool outsideFlight, Color clear) {
    const float scale = std::clamp(S.renderScale, 0.5f, 1.0f);
    if (!S.bloom && !S.post && scale >= 1) {
        ClearBackground(clear);
        render3D(time, outsideFlight);
        endPassTiming(PASS_SCENE);
        return;
    }
    ensurePostTargets(scaledSize(GetScreenWidth(), scale), scaledSize(GetScreenHeight(), scale));
    BeginTextureMode(sceneRT);
    ClearBackground(clear);
    render3D(time, outsideFlight);
    EndTextureMode();
    endPassTiming(PASS_SCENE);
    postProcess(!outsideFlight);
}
