// rshapes: 2-D shapes as quads of the shapes texture (so they batch with textured quads and
// text), thin outlines as lines, and the 2-D collision tests.
#include <math.h>

#include <algorithm>

#include "raylib.h"
#include "rlgl.h"

namespace {

// Used by arcSegments and cornerSegments as the largest gap allowed at the middle of a chord, so a
// lower value gives smoother curves and more quads.
constexpr float SMOOTH_CIRCLE_ERROR_RATE = 0.5f;  // px a chord may stray from the true curve

// Only SetShapesTexture changes this and shapesRec, and it changes them together: shapesUV divides
// the rectangle by this texture's size, or by 1 when the id is 0, so a mismatched pair would
// sample the wrong texels.
Texture2D shapesTexture = {};                   // id 0: rlgl's default white texture
Rectangle shapesRec = {0.0f, 0.0f, 1.0f, 1.0f};  // texels of shapesTexture to sample

// Corners of the sampled area in normalised texture coordinates: u0, v0 is the top-left and u1, v1
// the bottom-right.
struct UV {
    float u0, v0, u1, v1;
};

// The default id is asked for at each draw rather than stored, because the globals above are set
// up before rlgl is initialised.
unsigned int shapesTextureId() { return shapesTexture.id ? shapesTexture.id : rlGetTextureIdDefault(); }

// Turns shapesRec from texels into 0..1 coordinates. A source of {8, 8, 16, 16} in a 64 x 32
// texture gives u 0.125..0.375 and v 0.25..0.75; with no texture set, the division by 1 leaves
// 0..1.
UV shapesUV() {
    const float w = shapesTexture.id ? (float)shapesTexture.width : 1.0f;
    const float h = shapesTexture.id ? (float)shapesTexture.height : 1.0f;
    return {shapesRec.x / w, shapesRec.y / h, (shapesRec.x + shapesRec.width) / w, (shapesRec.y + shapesRec.height) / h};
}

// Opens a batch of quads on the shapes texture with room for quadCount quads.
void beginShapeQuads(int quadCount, Color color) {
    // Room is counted in vertices, four to a quad, and is requested before rlBegin so that making
    // space does not fall in the middle of a shape. Callers must pass at least the number of quads
    // they go on to emit.
    rlCheckRenderBatchLimit(4 * quadCount);
    rlSetTexture(shapesTextureId());
    rlBegin(RL_QUADS);
    // Normal and colour are current state that later vertices pick up, so setting them once covers
    // the whole shape; the gradient functions override the colour between vertices.
    rlNormal3f(0.0f, 0.0f, 1.0f);
    rlColor4ub(color.r, color.g, color.b, color.a);
}

// Closes what beginShapeQuads opened. Resetting the texture keeps geometry that selects none
// itself, such as the lines from beginLines, from inheriting the shapes texture.
void endShapeQuads() {
    rlEnd();
    rlSetTexture(0);
}

// One quad, corners counter-clockwise on screen (y down): a, b, c, d.
void quad(const UV &t, Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // rlVertex2f emits a vertex with the current texture coordinate, so each coordinate has to be
    // set before its vertex. The corners map to the source's top-left, bottom-left, bottom-right
    // and top-right in that order.
    rlTexCoord2f(t.u0, t.v0);
    rlVertex2f(a.x, a.y);
    rlTexCoord2f(t.u0, t.v1);
    rlVertex2f(b.x, b.y);
    rlTexCoord2f(t.u1, t.v1);
    rlVertex2f(c.x, c.y);
    rlTexCoord2f(t.u1, t.v0);
    rlVertex2f(d.x, d.y);
}

// A triangle as a quad whose last corner repeats the third.
void triangle(const UV &t, Vector2 a, Vector2 b, Vector2 c) { quad(t, a, b, c, c); }

// Because y grows downwards, increasing angles turn clockwise on screen: 0 degrees is right of the
// centre and 90 degrees is below it.
Vector2 onCircle(Vector2 center, float radius, float degrees) {
    return {center.x + cosf(DEG2RAD * degrees) * radius, center.y + sinf(DEG2RAD * degrees) * radius};
}

// Segments for an arc of the given span: the caller's count when it is enough for the span
// (one per 90 degrees at least), else as many as keep the chord error under the rate.
int arcSegments(float radius, float span, int segments) {
    // A span of 360 needs at least 4 segments and a span of 100 needs 2, so a caller passing 0
    // asks for the automatic count whenever the span is above zero.
    const int minSegments = (int)ceilf(span / 90.0f);
    if (segments >= minSegments) return segments;
    // This is the angle of a chord whose middle lies the error rate inside the arc, 2 * acos(1 -
    // rate / radius), written with the double-angle identity. For radius 50 it is about 0.283
    // radians, and 2 * PI / th is about 22.2, rounded up to 23 segments for a full circle.
    const float th = acosf(2.0f * powf(1.0f - SMOOTH_CIRCLE_ERROR_RATE / radius, 2.0f) - 1.0f);
    // Scales the full-circle count to the span and drops the fraction: with 23 per circle, a span
    // of 90 gives 5.75, hence 5.
    segments = (int)(span * ceilf(2.0f * PI / th) / 360.0f);
    // A short span can truncate to 0, and callers divide the span by this count, so the fallback
    // is at least 1.
    return segments > 0 ? segments : std::max(minSegments, 1);
}

// Segments per quarter corner of a rounded rectangle.
int cornerSegments(float radius, int segments) {
    if (segments >= 4) return segments;
    // Same chord formula as arcSegments, divided by 4 for a quarter turn. The automatic count may
    // be lower than the 4 asked of callers: radius 10 gives 10 per circle and 2 per corner. Only a
    // result of 0 falls back to 4.
    const float th = acosf(2.0f * powf(1.0f - SMOOTH_CIRCLE_ERROR_RATE / radius, 2.0f) - 1.0f);
    segments = (int)(ceilf(2.0f * PI / th) / 4.0f);
    return segments > 0 ? segments : 4;
}

// Corner radius of a rounded rectangle: roundness (0..1) of half the shorter side.
float cornerRadius(Rectangle rec, float roundness) {
    // A 200 x 100 rectangle with roundness 0.5 gets a radius of 25. Roundness above 1 is capped so
    // that opposite corners never overlap; zero and negative values are not handled here, and both
    // callers deal with them first.
    return std::min(rec.width, rec.height) * std::min(roundness, 1.0f) / 2.0f;
}

// Emits one separate line, so it belongs between beginLines and rlEnd, and each call uses up one
// of the segments reserved there.
void lineVertices(Vector2 a, Vector2 b) {
    rlVertex2f(a.x, a.y);
    rlVertex2f(b.x, b.y);
}

// Reserves two vertices per segment before opening the lines. There is no matching end helper: the
// caller must finish with rlEnd.
void beginLines(int segmentCount, Color color) {
    rlCheckRenderBatchLimit(2 * segmentCount);
    rlBegin(RL_LINES);
    rlColor4ub(color.r, color.g, color.b, color.a);
}

// Ring band between two radii around one centre, from start to end degrees.
void ringBand(const UV &t, Vector2 center, float inner, float outer, float start, float step, int segments) {
    // Expects an open quad batch with room for the given segments. Each angle is computed from the
    // index instead of being summed up, so rounding errors do not pile up along the ring.
    for (int i = 0; i < segments; i++) {
        const float a = start + step * i, b = a + step;
        // Outer, inner, inner, outer keeps the corners counter-clockwise on screen for a positive
        // step. An inner radius of 0 collapses two corners onto the centre, which leaves a plain
        // triangle.
        quad(t, onCircle(center, outer, a), onCircle(center, inner, a), onCircle(center, inner, b),
             onCircle(center, outer, b));
    }
}

}  // namespace

extern "C" {

// Keeps a copy of the texture's handle, not of its pixels, so the texture must stay loaded while
// shapes are drawn with it. An id of 0 or an empty source restores the default white texture.
void SetShapesTexture(Texture2D texture, Rectangle source) {
    if (texture.id == 0 || source.width == 0 || source.height == 0) {
        shapesTexture = {};
        shapesRec = {0.0f, 0.0f, 1.0f, 1.0f};
        return;
    }
    shapesTexture = texture;
    shapesRec = source;
}

//----------------------------------------------------------------------------------
// Pixels and lines
//----------------------------------------------------------------------------------
void DrawPixel(int posX, int posY, Color color) {
    // A quad of size 1 rather than a point, so it batches with the other shapes and scales with
    // the current transform.
    DrawRectangleRec({(float)posX, (float)posY, 1.0f, 1.0f}, color);
}

// Thin lines run through pixel centres so that integer end points light whole pixels.
void DrawLine(int startPosX, int startPosY, int endPosX, int endPosY, Color color) {
    DrawLineV({startPosX + 0.5f, startPosY + 0.5f}, {endPosX + 0.5f, endPosY + 0.5f}, color);
}

// Uses the end points as given, without the half-pixel shift that DrawLine adds.
void DrawLineV(Vector2 startPos, Vector2 endPos, Color color) {
    beginLines(1, color);
    lineVertices(startPos, endPos);
    rlEnd();
}

// A quad thick units wide, centred on the segment, without end caps.
void DrawLineEx(Vector2 startPos, Vector2 endPos, float thick, Color color) {
    const float dx = endPos.x - startPos.x, dy = endPos.y - startPos.y;
    const float length = sqrtf(dx * dx + dy * dy);
    // Returning on a zero length also protects the division below.
    if (length <= 0.0f || thick <= 0.0f) return;
    const float scale = thick / (2.0f * length);
    // Perpendicular to the segment and half the thickness long. From (0, 0) to (10, 0) with thick
    // 4, scale is 0.2 and r is (0, 2), so the band covers y from -2 to 2.
    const Vector2 r = {-scale * dy, scale * dx};
    // Alternating between the two sides is the order DrawTriangleStrip needs to form the band from
    // two triangles.
    const Vector2 strip[4] = {{startPos.x - r.x, startPos.y - r.y},
                              {startPos.x + r.x, startPos.y + r.y},
                              {endPos.x - r.x, endPos.y - r.y},
                              {endPos.x + r.x, endPos.y + r.y}};
    DrawTriangleStrip(strip, 4, color);
}

void DrawLineStrip(const Vector2 *points, int pointCount, Color color) {
    // Two points are needed for one line. Inner points are sent twice, as the end of one line and
    // the start of the next, since the lines are drawn as separate pairs.
    if (!points || pointCount < 2) return;
    beginLines(pointCount - 1, color);
    for (int i = 0; i + 1 < pointCount; i++) lineVertices(points[i], points[i + 1]);
    rlEnd();
}

//----------------------------------------------------------------------------------
// Circles, sectors and rings (angles in degrees, clockwise on screen from +x)
//----------------------------------------------------------------------------------
void DrawCircle(int centerX, int centerY, float radius, Color color) {
    DrawCircleV({(float)centerX, (float)centerY}, radius, color);
}

// The 36 passed here is above the minimum of 4 for a full turn, so arcSegments keeps it and every
// circle has 10-degree steps whatever its radius.
void DrawCircleV(Vector2 center, float radius, Color color) { DrawCircleSector(center, radius, 0, 360, 36, color); }

void DrawCircleSector(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color) {
    if (radius <= 0.0f) radius = 0.1f;
    // Ordering the angles keeps the step from being negative, and the winding of the triangles
    // below depends on that.
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    segments = arcSegments(radius, endAngle - startAngle, segments);
    const float step = (endAngle - startAngle) / (float)segments;
    const UV t = shapesUV();
    beginShapeQuads(segments, color);
    for (int i = 0; i < segments; i++) {
        const float a = startAngle + step * i;
        // The later angle comes first: angles run clockwise on screen, while front faces must be
        // counter-clockwise.
        triangle(t, center, onCircle(center, radius, a + step), onCircle(center, radius, a));
    }
    endShapeQuads();
}

// The arc plus the two radii that close the sector.
void DrawCircleSectorLines(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color) {
    if (radius <= 0.0f) radius = 0.1f;
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    segments = arcSegments(radius, endAngle - startAngle, segments);
    const float step = (endAngle - startAngle) / (float)segments;
    // The two extra lines are the radii at the start and end angles.
    beginLines(segments + 2, color);
    lineVertices(center, onCircle(center, radius, startAngle));
    // The end of one chord and the start of the next come from the same expression, so they meet
    // exactly.
    for (int i = 0; i < segments; i++)
        lineVertices(onCircle(center, radius, startAngle + step * i), onCircle(center, radius, startAngle + step * (i + 1)));
    lineVertices(center, onCircle(center, radius, endAngle));
    rlEnd();
}

void DrawCircleGradient(int centerX, int centerY, float radius, Color inner, Color outer) {
    const Vector2 c = {(float)centerX, (float)centerY};
    const UV t = shapesUV();
    // One quad for each 10-degree step of the loop; a change to the step must change this count as
    // well.
    beginShapeQuads(36, inner);
    for (int a = 0; a < 360; a += 10) {
        const Vector2 p0 = onCircle(c, radius, (float)a), p1 = onCircle(c, radius, (float)(a + 10));
        // The colour changes between the vertices of one triangle, which is why triangle() is not
        // used here. The centre gets the inner colour and the rim the outer one, and the GPU
        // blends between them.
        rlColor4ub(inner.r, inner.g, inner.b, inner.a);
        rlTexCoord2f(t.u0, t.v0);
        rlVertex2f(c.x, c.y);
        rlColor4ub(outer.r, outer.g, outer.b, outer.a);
        rlTexCoord2f(t.u0, t.v1);
        rlVertex2f(p1.x, p1.y);
        rlTexCoord2f(t.u1, t.v1);
        rlVertex2f(p0.x, p0.y);
        rlTexCoord2f(t.u1, t.v0);
        // Repeats p0 so that the quad shrinks to a triangle, as triangle() does.
        rlVertex2f(p0.x, p0.y);
    }
    endShapeQuads();
}

void DrawCircleLines(int centerX, int centerY, float radius, Color color) {
    DrawCircleLinesV({(float)centerX, (float)centerY}, radius, color);
}

void DrawCircleLinesV(Vector2 center, float radius, Color color) {
    // One line per 10-degree step; the count and the loop below have to agree.
    beginLines(36, color);
    for (int a = 0; a < 360; a += 10)
        lineVertices(onCircle(center, radius, (float)a), onCircle(center, radius, (float)(a + 10)));
    rlEnd();
}

void DrawRing(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle, int segments,
              Color color) {
    // Past this check the span is above zero after the swap, so arcSegments returns at least 1 and
    // the division below is valid.
    if (startAngle == endAngle) return;
    if (outerRadius < innerRadius) std::swap(innerRadius, outerRadius);
    if (outerRadius <= 0.0f) outerRadius = 0.1f;
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    // The outer radius decides the count because its chords stray furthest from the curve; the
    // inner edge shares the same angles.
    segments = arcSegments(outerRadius, endAngle - startAngle, segments);
    // Without a hole the ring is a sector, drawn as triangles from the centre. The radii are
    // already in order, so outerRadius is the one to use.
    if (innerRadius <= 0.0f) {
        DrawCircleSector(center, outerRadius, startAngle, endAngle, segments, color);
        return;
    }
    const float step = (endAngle - startAngle) / (float)segments;
    beginShapeQuads(segments, color);
    ringBand(shapesUV(), center, innerRadius, outerRadius, startAngle, step, segments);
    endShapeQuads();
}

void DrawRingLines(Vector2 center, float innerRadius, float outerRadius, float startAngle, float endAngle,
                   int segments, Color color) {
    if (startAngle == endAngle) return;
    if (outerRadius < innerRadius) std::swap(innerRadius, outerRadius);
    if (outerRadius <= 0.0f) outerRadius = 0.1f;
    if (endAngle < startAngle) std::swap(startAngle, endAngle);
    segments = arcSegments(outerRadius, endAngle - startAngle, segments);
    if (innerRadius <= 0.0f) {
        DrawCircleSectorLines(center, outerRadius, startAngle, endAngle, segments, color);
        return;
    }
    const float step = (endAngle - startAngle) / (float)segments;
    // A span that is a multiple of 360 has no open ends, so the lines joining the two arcs are
    // left out. From 0 to 270 the remainder is 270 and both are drawn.
    const bool closed = fmodf(endAngle - startAngle, 360.0f) == 0.0f;
    // Room for both arcs plus the two end lines; a closed ring uses two lines fewer.
    beginLines(2 * segments + 2, color);
    if (!closed) lineVertices(onCircle(center, innerRadius, startAngle), onCircle(center, outerRadius, startAngle));
    for (int i = 0; i < segments; i++) {
        const float a = startAngle + step * i, b = a + step;
        lineVertices(onCircle(center, outerRadius, a), onCircle(center, outerRadius, b));
        lineVertices(onCircle(center, innerRadius, a), onCircle(center, innerRadius, b));
    }
    if (!closed) lineVertices(onCircle(center, innerRadius, endAngle), onCircle(center, outerRadius, endAngle));
    rlEnd();
}

//----------------------------------------------------------------------------------
// Rectangles
//----------------------------------------------------------------------------------
void DrawRectangle(int posX, int posY, int width, int height, Color color) {
    DrawRectangleRec({(float)posX, (float)posY, (float)width, (float)height}, color);
}

void DrawRectangleV(Vector2 position, Vector2 size, Color color) {
    DrawRectangleRec({position.x, position.y, size.x, size.y}, color);
}

// The integer and vector overloads all pass through here, so plain rectangles share the unrotated
// path of DrawRectanglePro.
void DrawRectangleRec(Rectangle rec, Color color) { DrawRectanglePro(rec, {0.0f, 0.0f}, 0.0f, color); }

// origin is relative to the rectangle's corner and is the centre of rotation (degrees).
void DrawRectanglePro(Rectangle rec, Vector2 origin, float rotation, Color color) {
    Vector2 c[4];  // top-left, bottom-left, bottom-right, top-right
    // Skips the trigonometry, and with it any rounding, so unrotated rectangles keep their exact
    // edges.
    if (rotation == 0.0f) {
        const float x = rec.x - origin.x, y = rec.y - origin.y;
        c[0] = {x, y};
        c[1] = {x, y + rec.height};
        c[2] = {x + rec.width, y + rec.height};
        c[3] = {x + rec.width, y};
    } else {
        const float s = sinf(rotation * DEG2RAD), k = cosf(rotation * DEG2RAD);
        // Corners are taken relative to the pivot, rotated, and then moved so that the pivot lands
        // on rec.x, rec.y. With rec {100, 100, 40, 20}, origin {20, 10} and 90 degrees, the
        // top-left offset (-20, -10) becomes (10, -20) and ends at (110, 80). Positive rotation is
        // clockwise on screen.
        const float dx = -origin.x, dy = -origin.y;
        const float xs[4] = {dx, dx, dx + rec.width, dx + rec.width};
        const float ys[4] = {dy, dy + rec.height, dy + rec.height, dy};
        for (int i = 0; i < 4; i++) c[i] = {rec.x + xs[i] * k - ys[i] * s, rec.y + xs[i] * s + ys[i] * k};
    }
    beginShapeQuads(1, color);
    quad(shapesUV(), c[0], c[1], c[2], c[3]);
    endShapeQuads();
}

void DrawRectangleGradientV(int posX, int posY, int width, int height, Color top, Color bottom) {
    // The colours follow the parameter order of DrawRectangleGradientEx, which lists the left
    // corners first and then the right ones, each pair from top to bottom.
    DrawRectangleGradientEx({(float)posX, (float)posY, (float)width, (float)height}, top, bottom, top, bottom);
}

void DrawRectangleGradientH(int posX, int posY, int width, int height, Color left, Color right) {
    DrawRectangleGradientEx({(float)posX, (float)posY, (float)width, (float)height}, left, left, right, right);
}

void DrawRectangleGradientEx(Rectangle rec, Color topLeft, Color bottomLeft, Color topRight, Color bottomRight) {
    const UV t = shapesUV();
    const Vector2 p[4] = {{rec.x, rec.y}, {rec.x, rec.y + rec.height}, {rec.x + rec.width, rec.y + rec.height},
                          {rec.x + rec.width, rec.y}};
    // The parameters end with topRight, bottomRight, but the vertices go round the rectangle, so
    // the last two are exchanged here to match p, us and vs.
    const Color colors[4] = {topLeft, bottomLeft, bottomRight, topRight};
    const float us[4] = {t.u0, t.u0, t.u1, t.u1}, vs[4] = {t.v0, t.v1, t.v1, t.v0};
    beginShapeQuads(1, topLeft);
    for (int i = 0; i < 4; i++) {
        rlColor4ub(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        rlTexCoord2f(us[i], vs[i]);
        rlVertex2f(p[i].x, p[i].y);
    }
    endShapeQuads();
}

// One-pixel outline inside the rectangle, drawn as quads so it covers whole pixels.
void DrawRectangleLines(int posX, int posY, int width, int height, Color color) {
    DrawRectangleLinesEx({(float)posX, (float)posY, (float)width, (float)height}, 1.0f, color);
}

// Outline of lineThick inside rec; a line thicker than the rectangle fills half its short side.
void DrawRectangleLinesEx(Rectangle rec, float lineThick, Color color) {
    // For a 10 x 4 rectangle and a line of 6 the thickness becomes 2: the top and bottom strips
    // then meet in the middle and the side strips have no height.
    if (lineThick > rec.width || lineThick > rec.height) lineThick = std::min(rec.width, rec.height) / 2.0f;
    DrawRectangleRec({rec.x, rec.y, rec.width, lineThick}, color);
    DrawRectangleRec({rec.x, rec.y + rec.height - lineThick, rec.width, lineThick}, color);
    // The sides are shortened by the thickness at both ends so that the corners are not drawn
    // twice, which would show with a translucent colour. A 100 x 50 rectangle with a line of 5 has
    // sides 40 high.
    DrawRectangleRec({rec.x, rec.y + lineThick, lineThick, rec.height - 2.0f * lineThick}, color);
    DrawRectangleRec({rec.x + rec.width - lineThick, rec.y + lineThick, lineThick, rec.height - 2.0f * lineThick}, color);
}

// Corners are quarter discs of radius roundness × (shorter side / 2); segments < 4 chooses the
// count per corner from the radius.
void DrawRectangleRounded(Rectangle rec, float roundness, int segments, Color color) {
    if (roundness <= 0.0f || rec.width < 1.0f || rec.height < 1.0f) {
        DrawRectangleRec(rec, color);
        return;
    }
    const float r = cornerRadius(rec, roundness);
    if (r <= 0.0f) return;
    segments = cornerSegments(r, segments);
    const float step = 90.0f / (float)segments;
    // x1, x2 and y1, y2 are the lines through the corner centres. A 100 x 60 rectangle at the
    // origin with roundness 0.5 has r = 15, so x1 = 15, x2 = 85, y1 = 15 and y2 = 45.
    const float x0 = rec.x, x1 = rec.x + r, x2 = rec.x + rec.width - r, x3 = rec.x + rec.width;
    const float y0 = rec.y, y1 = rec.y + r, y2 = rec.y + rec.height - r, y3 = rec.y + rec.height;
    const Vector2 centers[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    // Matches centers, clockwise from the top-left: that corner sweeps from 180 degrees (left) to
    // 270 (up). Both arrays must keep the same order.
    const float startAngles[4] = {180.0f, 270.0f, 0.0f, 90.0f};
    const UV t = shapesUV();
    // One quad per corner triangle plus the three rectangles that fill the rest. The pieces share
    // edges without overlapping, so a translucent colour stays even.
    beginShapeQuads(4 * segments + 3, color);
    for (int k = 0; k < 4; k++)
        for (int i = 0; i < segments; i++) {
            const float a = startAngles[k] + step * i;
            triangle(t, centers[k], onCircle(centers[k], r, a + step), onCircle(centers[k], r, a));
        }
    quad(t, {x1, y0}, {x1, y3}, {x2, y3}, {x2, y0});  // centre column, full height
    quad(t, {x0, y1}, {x0, y2}, {x1, y2}, {x1, y1});  // left band
    quad(t, {x2, y1}, {x2, y2}, {x3, y2}, {x3, y1});  // right band
    endShapeQuads();
}

void DrawRectangleRoundedLines(Rectangle rec, float roundness, int segments, Color color) {
    DrawRectangleRoundedLinesEx(rec, roundness, segments, 1.0f, color);
}

// The outline lies outside rec: lineThick wide around the edges, rings of radius r .. r + lineThick
// at the corners.
void DrawRectangleRoundedLinesEx(Rectangle rec, float roundness, int segments, float lineThick, Color color) {
    if (lineThick < 0.0f) lineThick = 0.0f;
    if (roundness <= 0.0f) {
        // DrawRectangleLinesEx draws inside its rectangle, so the rectangle is grown by lineThick
        // on every side to put the line outside rec. {10, 10, 100, 50} with a line of 2 becomes
        // {8, 8, 104, 54}.
        DrawRectangleLinesEx({rec.x - lineThick, rec.y - lineThick, rec.width + 2 * lineThick, rec.height + 2 * lineThick},
                             lineThick, color);
        return;
    }
    const float r = cornerRadius(rec, roundness);
    if (r <= 0.0f) return;
    segments = cornerSegments(r, segments);
    const float step = 90.0f / (float)segments, t = lineThick;
    const float x1 = rec.x + r, x2 = rec.x + rec.width - r, y1 = rec.y + r, y2 = rec.y + rec.height - r;
    const float left = rec.x, right = rec.x + rec.width, top = rec.y, bottom = rec.y + rec.height;
    const Vector2 centers[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    const float startAngles[4] = {180.0f, 270.0f, 0.0f, 90.0f};
    const UV uv = shapesUV();
    // The ring segments of four corners plus the four straight strips.
    beginShapeQuads(4 * segments + 4, color);
    for (int k = 0; k < 4; k++) ringBand(uv, centers[k], r, r + t, startAngles[k], step, segments);
    // The strips run only between the corner centres, where the rings start and end, so they join
    // without overlapping.
    quad(uv, {x1, top - t}, {x1, top}, {x2, top}, {x2, top - t});                  // top
    quad(uv, {x1, bottom}, {x1, bottom + t}, {x2, bottom + t}, {x2, bottom});      // bottom
    quad(uv, {left - t, y1}, {left - t, y2}, {left, y2}, {left, y1});              // left
    quad(uv, {right, y1}, {right, y2}, {right + t, y2}, {right + t, y1});          // right
    endShapeQuads();
}

//----------------------------------------------------------------------------------
// Triangles and polygons
//----------------------------------------------------------------------------------
// Vertices counter-clockwise on screen; the other winding is culled like any back face.
void DrawTriangle(Vector2 v1, Vector2 v2, Vector2 v3, Color color) {
    beginShapeQuads(1, color);
    triangle(shapesUV(), v1, v2, v3);
    endShapeQuads();
}

void DrawTriangleLines(Vector2 v1, Vector2 v2, Vector2 v3, Color color) {
    // Three separate lines, the last one back to v1. The order of the vertices does not matter
    // here, since face culling does not apply to lines.
    beginLines(3, color);
    lineVertices(v1, v2);
    lineVertices(v2, v3);
    lineVertices(v3, v1);
    rlEnd();
}

// points[0] is the shared centre; the rest run counter-clockwise.
void DrawTriangleFan(const Vector2 *points, int pointCount, Color color) {
    // Each triangle uses the centre and two neighbouring points, so n points give n - 2 triangles.
    // The last point is not joined back to points[1]; a closed fan has to repeat that point at the
    // end.
    if (!points || pointCount < 3) return;
    const UV t = shapesUV();
    beginShapeQuads(pointCount - 2, color);
    for (int i = 1; i + 1 < pointCount; i++) triangle(t, points[0], points[i], points[i + 1]);
    endShapeQuads();
}

// Every new point makes a triangle with the two before it, alternating the winding as a strip does.
void DrawTriangleStrip(const Vector2 *points, int pointCount, Color color) {
    if (!points || pointCount < 3) return;
    const UV t = shapesUV();
    beginShapeQuads(pointCount - 2, color);
    for (int i = 2; i < pointCount; i++) {
        // The even case is the order 0, 1, 2 rotated to start at the newest point, and the odd
        // case reverses it: point 3 gives 3, 2, 1. Both come out counter-clockwise if the first
        // three points are.
        if (i % 2 == 0) triangle(t, points[i], points[i - 2], points[i - 1]);
        else triangle(t, points[i], points[i - 1], points[i - 2]);
    }
    endShapeQuads();
}

void DrawPoly(Vector2 center, int sides, float radius, float rotation, Color color) {
    // Fewer than three sides would enclose no area; raising the count also keeps zero out of the
    // division.
    if (sides < 3) sides = 3;
    const float step = 360.0f / (float)sides;
    const UV t = shapesUV();
    beginShapeQuads(sides, color);
    for (int i = 0; i < sides; i++) {
        // rotation is the angle of the first corner, so 0 puts it directly to the right of the
        // centre.
        const float a = rotation + step * i;
        triangle(t, center, onCircle(center, radius, a + step), onCircle(center, radius, a));
    }
    endShapeQuads();
}

void DrawPolyLines(Vector2 center, int sides, float radius, float rotation, Color color) {
    if (sides < 3) sides = 3;
    const float step = 360.0f / (float)sides;
    beginLines(sides, color);
    for (int i = 0; i < sides; i++)
        lineVertices(onCircle(center, radius, rotation + step * i), onCircle(center, radius, rotation + step * (i + 1)));
    rlEnd();
}

// A band lineThick wide inside the polygon's outline.
void DrawPolyLinesEx(Vector2 center, int sides, float radius, float rotation, float lineThick, Color color) {
    if (sides < 3) sides = 3;
    const float step = 360.0f / (float)sides;
    // The width is measured along the radius through the corners, so the band is narrower across
    // the flat sides: for a hexagon with lineThick 10 it is about 8.66. A lineThick of at least
    // the radius gives 0 and fills the polygon.
    const float inner = std::max(radius - lineThick, 0.0f);
    beginShapeQuads(sides, color);
    ringBand(shapesUV(), center, inner, radius, rotation, step, sides);
    endShapeQuads();
}

//----------------------------------------------------------------------------------
// Collisions
//----------------------------------------------------------------------------------
bool CheckCollisionPointRec(Vector2 point, Rectangle rec) {
    // The left and top edges count as inside, the right and bottom ones do not, so a point on the
    // border of two adjoining rectangles belongs to just one. With x = 0 and width 10, a point at
    // x = 10 is outside.
    return point.x >= rec.x && point.x < rec.x + rec.width && point.y >= rec.y && point.y < rec.y + rec.height;
}

// The rectangles must overlap on both axes. The comparisons are strict, so rectangles that only
// touch do not collide: one ending at x = 10 misses one starting there.
bool CheckCollisionRecs(Rectangle rec1, Rectangle rec2) {
    return rec1.x < rec2.x + rec2.width && rec1.x + rec1.width > rec2.x && rec1.y < rec2.y + rec2.height &&
           rec1.y + rec1.height > rec2.y;
}

bool CheckCollisionPointCircle(Vector2 point, Vector2 center, float radius) {
    const float dx = point.x - center.x, dy = point.y - center.y;
    // Comparing squares avoids a square root. A point exactly on the circle counts as a hit.
    return dx * dx + dy * dy <= radius * radius;
}

}  // extern "C"
