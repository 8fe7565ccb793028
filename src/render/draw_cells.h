// The meshes the scene is drawn from: the chunks' city and vegetation meshes cut into 375 m cells,
// indexed by vertex identity, each with its bounds and coarse copies for distance, coarse grounds per chunk, the skirt in tiles.
#pragma once

#include <vector>

#include "raylib.h"
#include "world/vegetation.h"

inline constexpr int CELLS_PER_CHUNK_SIDE = 4;        // cells across one 1500 m chunk
inline constexpr int CELL_MAX_VERTICES = 65535;       // 16-bit indices
inline constexpr float NEAR_GROUND_TOLERANCE = 0.5f;  // m the near ground may leave the full one

// What a cell holds: the material it is drawn with, or vegetation (all its layers). A city square's
// full plain meshes are drawn within the detail range only; beyond it the square's CELL_CITY_FORMS
// cells draw its coarse or far forms (plain material, no full mesh) instead. The facade blocks (ten
// triangles each) are whole cells per chunk, drawn at every distance.
enum CellKind { CELL_CITY_PLAIN, CELL_CITY_TEX, CELL_VEG, CELL_CITY_FORMS, CELL_SKIRT };

// A mesh's processor arrays squeezed while its chunk waits for the window's thread: each vertex
// array through meshoptimizer's lossless vertex codec (about half the bytes), the indices as they are.
struct PackedMesh {
    std::vector<unsigned char> arrays[4];  // positions, normals, uv, colours; empty where the mesh has none
    std::vector<unsigned short> indices;
};

struct DrawCell {
    Mesh mesh;       // indexed; the cell's triangles in the order the world build made them (none in a forms cell)
    Mesh coarse;     // for beyond the detail range: a simplified copy (vegetation), the coarse forms (a forms
                     // cell); vertexCount 0 where none was made
    Mesh far;        // coarser still, for beyond the far range; vertexCount 0 where none
    Vector3 center;  // centre of the triangles' bounding box (for plain and forms cells, of their whole square's), m
    float radius;    // half the box diagonal, m
    int kind;        // CellKind
    // Vegetation: its layers lie one after another in each mesh; the triangles of mesh, coarse and
    // far through each layer, so that a draw of that many shows the layers up to it. 0 for the city.
    int layerEnd[3][VEG_LAYERS];
    // The arrays of mesh and coarse, packed, where they may leave the GPU (parkCellCopies); one off
    // the GPU keeps its counts and has no vaoId. Empty where a copy stays up for good.
    PackedMesh parked[2];
};

//
// draw_cells.cpp
//
extern std::vector<DrawCell> drawCells;   // every cell, chunk by chunk
extern std::vector<DrawCell> skirtTiles;  // the skirt cut into 3 km squares (mesh only), culled on their own
extern std::vector<Mesh> nearGround;      // per chunk: nearGroundCopy of the ground; empty where it saved nothing
extern std::vector<Mesh> coarseGround;    // per chunk: the ground simplified with its border kept
extern std::vector<Mesh> farGround;       // per chunk: simplified further, border kept, for beyond the far range
extern int vegLayersOnGpu;                // vegetation layers each cell has on the GPU (limitVegLayers)
extern const float DETAIL_RANGE[3];       // m per quality: full meshes within, coarse ones beyond
extern const float FAR_RANGE[3];          // m per quality: the far copies beyond

// A cell's mesh by copy: 0 the full one, 1 coarse, 2 far.
Mesh &cellCopy(DrawCell &d, int copy);
const Mesh &cellCopy(const DrawCell &d, int copy);
// Cell index (0..15) of each triangle of a non-indexed mesh, by its centroid within the chunk
// whose lower corner is (x0, z0); points outside the chunk go to its nearest cell.
std::vector<int> cellOfTriangles(const Mesh &m, float x0, float z0);
// The triangles `tris` of the non-indexed mesh m as indexed meshes of at most CELL_MAX_VERTICES
// vertices each, triangles in the given order; identical vertices (every attribute kept) are
// shared. Without `texcoords` the parts have none, and corners differing only in them are one.
// Not uploaded.
std::vector<Mesh> indexTriangles(const Mesh &m, const std::vector<int> &tris, bool texcoords);
// A simplified copy of an indexed mesh with about `keep` of its triangles, vertices shared with
// none of m's arrays; lockBorder keeps the open edges where they are. Not uploaded.
Mesh simplifiedCopy(const Mesh &m, float keep, float error, bool lockBorder);
// A copy of a chunk's indexed ground that keeps within about NEAR_GROUND_TOLERANCE of it and its
// border where it is: only the near-flat parts lose triangles. Not uploaded.
Mesh nearGroundCopy(const Mesh &terrain);
// m's processor arrays packed, then freed; m keeps its counts. `scratch` is the encoder's room.
PackedMesh packMesh(Mesh &m, std::vector<unsigned char> &scratch);
// Gives m (with its counts and no arrays) the arrays p was packed from, byte for byte.
void unpackMesh(const PackedMesh &p, Mesh &m);
// Uploads m and frees its arrays on the processor, indices included (it still draws indexed).
void uploadAndRelease(Mesh &m);
// The cells in two halves, for a cut on the world build's threads while the window's thread
// uploads. beginDrawCellCut (window's thread, before the cut starts) unloads the cells of an
// earlier build and readies a slot per chunk. cutDrawCells (any thread, once buildWorld's parts
// are built) cuts every chunk's city and vegetation meshes into cells and makes the coarse ground,
// and the skirt's tiles, on the processor only; releaseSources frees each chunk's city and vegetation meshes that were
// never uploaded once its cells are made. uploadDrawCells (window's thread) uploads the chunks in
// order, each as soon as it is cut, with its full ground where that is still wanted (keepFullGround)
// and not up yet, then the skirt's tiles; releaseSources unloads the chunk meshes
// and the skirt that were cut and frees the processor's copies of the uploaded ground and of the
// river and static meshes.
// Without releaseSources the world's meshes stay as the world build made them. The cells are the
// same whichever threads cut them.
void beginDrawCellCut();
void cutDrawCells(bool releaseSources);
void uploadDrawCells(bool releaseSources);
// The three steps in one, after buildWorld, the cut on a thread of its own.
void buildDrawCells(bool releaseSources);
void unloadDrawCells();
// The vegetation layers a quality draws (its top one and all below).
int vegLayersAt(int quality);
// The layers each vegetation cell's meshes carry to the GPU from the next upload on (VEG_LAYERS,
// the default, all): a quality that draws fewer leaves the others' vertex memory unused.
void limitVegLayers(int layers);
// Brings every vegetation cell on the GPU up to `layers`, by cutting the vegetation again (built
// anew where the cut freed it): a pause of a fraction of a second, when a quality asks for more.
void keepVegLayers(int layers);
// Whether the city and vegetation cells' full and coarse meshes may wait on the processor, packed,
// while no frame draws them (a quality whose ranges are short draws few of them), from the next
// upload on; false, the default, brings every parked one up for good and drops the packed copies.
void parkCellCopies(bool parked);
// Copy `copy` (0 the full mesh, 1 the coarse one) of a cell brought up from its packed copy (kept)
// if `needed` and parked, or back to its packed copy if not needed; a copy without one is left alone.
void fitCellCopy(DrawCell &d, int copy, bool needed);
// Whether the chunks' full grounds are on the GPU where a near copy could stand in for them, from
// now on and for the chunks uploadDrawCells brings: a quality that draws the near copies and casts
// no shadows does not need them (a ninth of the world's vertex memory); they are made again from
// the height cache, as built, once one does.
void keepFullGround(bool needed);
// Horizontal distance from p to the nearest point of the sphere's column, 0 inside.
float cellDistance(const DrawCell &c, Vector3 p);
