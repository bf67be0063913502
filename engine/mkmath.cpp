// 2D vector and matrix math, scalar helpers.
#include "mkmath.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "platform.h"

// Plain float arithmetic on 2D vectors and 3x3 matrices, plus a clock, a random number and small
// scalar helpers. Vector results mostly go through MKVec2Set, whose arguments are computed before
// anything is stored, and matrix routines that mix elements build a local result first; this is
// what lets the output be one of the inputs. Projection rests on normalization, the point
// transforms treat the matrix as affine, and the array forms repeat the single-vector ones. No
// state is kept here between calls.
void MKVec2Zero(MKVec2* out) { out->x = out->y = 0.0f; }

void MKVec2Set(MKVec2* out, float x, float y) {
    out->x = x;
    out->y = y;
}

void MKVec2Neg(MKVec2* out, const MKVec2* a) {
    out->x = -a->x;
    out->y = -a->y;
}

void MKVec2Add(MKVec2* out, const MKVec2* a, const MKVec2* b) { MKVec2Set(out, a->x + b->x, a->y + b->y); }

void MKVec2Sub(MKVec2* out, const MKVec2* a, const MKVec2* b) { MKVec2Set(out, a->x - b->x, a->y - b->y); }

// The vector must have a non-zero length, because the reciprocal is taken without a test. (3, 4)
// has length 5 and becomes (0.6, 0.8).
void MKVec2Normalize(MKVec2* out, const MKVec2* a) {
    float inv = 1.0f / sqrtf(a->x * a->x + a->y * a->y);
    MKVec2Set(out, a->x * inv, a->y * inv);
}

void MKVec2Scale(MKVec2* out, const MKVec2* a, float s) { MKVec2Set(out, s * a->x, s * a->y); }

// The factor applies to a only, giving s * a + b: with a = (1, 2), b = (10, 10) and s = 3 the
// result is (13, 16).
void MKVec2ScaleAdd(MKVec2* out, const MKVec2* a, const MKVec2* b, float s) {
    MKVec2Set(out, s * a->x + b->x, s * a->y + b->y);
}

void MKVec2ScaleSub(MKVec2* out, const MKVec2* a, const MKVec2* b, float s) {
    MKVec2Set(out, s * a->x - b->x, s * a->y - b->y);
}

// Component of a along the direction of b: (a . n) n with n = b / |b|.
static MKVec2 AlongDirection(const MKVec2* a, const MKVec2* b) {
    MKVec2 n;
    MKVec2Normalize(&n, b);
    // Since n has length 1, this dot product is the signed length of a along b; it is negative
    // when a points away from b.
    float d = a->x * n.x + a->y * n.y;
    MKVec2 r = {d * n.x, d * n.y};
    return r;
}

void MKVec2Project(MKVec2* out, const MKVec2* a, const MKVec2* b) { *out = AlongDirection(a, b); }

// What remains of a once its part along b is removed. For a = (3, 4) and b = (2, 0) the part along
// b is (3, 0), which leaves (0, 4). As with MKVec2Project, b must not be the zero vector.
void MKVec2ProjectPerp(MKVec2* out, const MKVec2* a, const MKVec2* b) {
    MKVec2 p = AlongDirection(a, b);
    MKVec2Set(out, a->x - p.x, a->y - p.y);
}

// t is not clamped, so values outside 0..1 continue along the line beyond a or b.
void MKVec2Lerp(MKVec2* out, const MKVec2* a, const MKVec2* b, float t) {
    MKVec2Set(out, a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t);
}

float MKVec2Length(const MKVec2* a) { return sqrtf(MKVec2SquareLength(a)); }
float MKVec2SquareLength(const MKVec2* a) { return a->x * a->x + a->y * a->y; }
float MKVec2Distance(const MKVec2* a, const MKVec2* b) { return sqrtf(MKVec2SquareDistance(a, b)); }

float MKVec2SquareDistance(const MKVec2* a, const MKVec2* b) {
    float dx = a->x - b->x, dy = a->y - b->y;
    return dx * dx + dy * dy;
}

float MKVec2DotProduct(const MKVec2* a, const MKVec2* b) { return a->x * b->x + a->y * b->y; }
// The z component of the 3D cross product, with its sign: (1, 0) with (0, 1) gives 1, and swapping
// the two gives -1. Parallel vectors give 0.
float MKVec2CrossProductMag(const MKVec2* a, const MKVec2* b) { return a->x * b->y - a->y * b->x; }
void MKVec2FromAngle(MKVec2* out, float angle) { MKVec2Set(out, cosf(angle), sinf(angle)); }
int MKVec2Test(int a, int b) { return a + b; }

// ---- 3x3 matrices ------------------------------------------------------------

void MKMtx33Identity(MKMtx33* out) {
    memset(out, 0, sizeof(*out));
    out->m[0][0] = out->m[1][1] = out->m[2][2] = 1.0f;
}

void MKMtx33Trans(MKMtx33* out, float x, float y) {
    MKMtx33Identity(out);
    out->m[0][2] = x;
    out->m[1][2] = y;
}

// Adding to column 2 equals multiplying by a translation on the left, provided the bottom row is
// (0, 0, 1). The move therefore happens after whatever m does and is not scaled or rotated by it.
void MKMtx33TransApply(MKMtx33* out, const MKMtx33* m, float x, float y) {
    if (out != m) *out = *m;
    out->m[0][2] += x;
    out->m[1][2] += y;
}

void MKMtx33Scale(MKMtx33* out, float sx, float sy) {
    memset(out, 0, sizeof(*out));
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = 1.0f;
}

// Scaling whole rows is a multiplication on the left, so the translation is scaled too: an offset
// of (10, 4) scaled by (2, 3) becomes (20, 12).
void MKMtx33ScaleApply(MKMtx33* out, const MKMtx33* m, float sx, float sy) {
    MKMtx33 r = *m;
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] *= sx;
        r.m[1][c] *= sy;
    }
    *out = r;
}

// Takes radians and turns +x towards +y: a quarter turn sends (1, 0) to (0, 1). Where y runs
// downward, that looks clockwise.
void MKMtx33Rot(MKMtx33* out, float angle) {
    float c = cosf(angle), s = sinf(angle);
    MKMtx33Identity(out);
    out->m[0][0] = c;
    out->m[0][1] = -s;
    out->m[1][0] = s;
    out->m[1][1] = c;
}

void MKMtx33RotDeg(MKMtx33* out, float degrees) {
    // The half turn is taken as 3.1415 here, as the kit always has.
    MKMtx33Rot(out, degrees * 3.1415f / 180.0f);
}

// The product a * b applies b to a point first and a second. With a moving by (10, 0) and b
// doubling, the point (1, 0) goes to (12, 0); with the two exchanged it goes to (22, 0).
void MKMtx33Concat(MKMtx33* out, const MKMtx33* a, const MKMtx33* b) {
    MKMtx33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
    *out = r;
}

void MKMtx33Transpose(MKMtx33* out, const MKMtx33* m) {
    MKMtx33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m->m[j][i];
    *out = r;
}

// Inverts by cofactors: c0, c1 and c2 belong to the first row, serve for the determinant and then
// form the first column of the result.
float MKMtx33Inverse(MKMtx33* out, const MKMtx33* m) {
    const float(*a)[3] = m->m;
    float c0 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c1 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c2 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c0 + a[0][1] * c1 + a[0][2] * c2;
    // Squaring tests the size of the determinant without regard to its sign; the limit is about
    // 1e-5. A uniform scale of 0.003 has determinant 0.000009 and is refused. The return of 0
    // leaves out unwritten.
    if (det * det < 1e-10f) return 0.0f;
    MKMtx33 r;
    r.m[0][0] = c0;
    r.m[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    r.m[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    r.m[1][0] = c1;
    r.m[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    r.m[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    r.m[2][0] = c2;
    r.m[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    r.m[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] /= det;
    *out = r;
    return det;
}

void MKMtx33InvTranspose(MKMtx33* out, const MKMtx33* m) {
    MKMtx33Inverse(out, m);
    MKMtx33Transpose(out, out);
}

float MKMtx33Determinant(const MKMtx33* m) {
    const float(*a)[3] = m->m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

void MKMtx33SetCol(MKMtx33* out, int col, const MKVec2* v) {
    out->m[0][col] = v->x;
    out->m[1][col] = v->y;
    // The third element keeps the matrix affine: 0 for the two axis columns, 1 for the translation
    // column.
    out->m[2][col] = (col == 2) ? 1.0f : 0.0f;
}

void MKMtx33SetRow(MKMtx33* out, int row, const MKVec2* v) {
    out->m[row][0] = v->x;
    out->m[row][1] = v->y;
    // For rows 0 and 1 this clears that row's translation, so an offset has to be set after the
    // rows.
    out->m[row][2] = (row == 2) ? 1.0f : 0.0f;
}

void MKMtx33GetCol(MKVec2* out, const MKMtx33* m, int col) { MKVec2Set(out, m->m[0][col], m->m[1][col]); }

void MKMtx33GetRow(MKVec2* out, const MKMtx33* m, int row) { MKVec2Set(out, m->m[row][0], m->m[row][1]); }

// Treats v as (x, y, 1), so the translation counts. The bottom row is neither read nor divided by.
void MKMtx33MultVec(MKVec2* out, const MKMtx33* m, const MKVec2* v) {
    MKVec2Set(out, m->m[0][0] * v->x + m->m[0][1] * v->y + m->m[0][2],
              m->m[1][0] * v->x + m->m[1][1] * v->y + m->m[1][2]);
}

// Treats v as (x, y, 0): scale and rotation apply but translation does not, which suits directions
// and sizes.
void MKMtx33MultVecSR(MKVec2* out, const MKMtx33* m, const MKVec2* v) {
    MKVec2Set(out, m->m[0][0] * v->x + m->m[0][1] * v->y, m->m[1][0] * v->x + m->m[1][1] * v->y);
}

// Working in place is fine because element i is read before it is written. An output that starts
// part-way into the input would overwrite vectors still to be read.
void MKMtx33MultVecArray(MKVec2* out, const MKMtx33* m, const MKVec2* in, unsigned count) {
    for (unsigned i = 0; i < count; ++i) MKMtx33MultVec(out + i, m, in + i);
}

void MKMtx33MultVecArraySR(MKVec2* out, const MKMtx33* m, const MKVec2* in, unsigned count) {
    for (unsigned i = 0; i < count; ++i) MKMtx33MultVecSR(out + i, m, in + i);
}

void MKMtx33Orthogonalize(MKMtx33* /*out*/, const MKMtx33* /*m*/) {}

// ---- scalars -------------------------------------------------------------------

double MKGetTime(double* out) {
    uint64_t count = PlatGetCounter();
    uint64_t freq = PlatGetCounterFrequency();
    // Whole seconds and the remainder are converted separately, so a large counter does not lose
    // its fraction in the conversion to double. A count of 25000000 at 10000000 per second gives 2
    // + 0.5 = 2.5.
    double t = (double)(count / freq) + (double)(count % freq) / (double)freq;
    if (out) *out = t;
    return t;
}

// The remainder keeps the range the same where rand() can return more than 32767. Both 0 and 1 can
// come out.
float MKRandFloat(void) { return (float)(rand() % 32768) / 32767.0f; }
float MKDegToRad(float x) { return x * 0.017453292f; }
float MKRadToDeg(float x) { return x * 57.295784f; }
float MKSin(float x) { return sinf(x); }
float MKCos(float x) { return cosf(x); }
float MKTan(float x) { return tanf(x); }
float MKASin(float x) { return asinf(x); }
float MKACos(float x) { return acosf(x); }
float MKATan(float x) { return atanf(x); }

// x & (x - 1) removes the lowest set bit, so nothing is left when there was only one: 8 & 7 is 0,
// but 6 & 5 is 4.
int MKIsPowOf2(int x) { return (x != 0 && (x & (x - 1)) == 0) ? 1 : 0; }

// Copies the highest set bit into all lower ones, then adds 1. The result is strictly greater than
// x: 5 fills to 7 and gives 8, while 8 fills to 15 and gives 16. Zero gives 1.
unsigned MKNextPowOf2(unsigned x) {
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

// Counts the halvings down to 1, which is the logarithm rounded down: 10 goes 5, 2, 1 and gives 3.
// Both 0 and 1 give 0.
unsigned MKLogBase2(unsigned x) {
    unsigned r = 0;
    while (x > 1) {
        x >>= 1;
        ++r;
    }
    return r;
}

float MKClamp(float x, float lo, float hi) {
    if (lo > x) return lo;
    if (x > hi) return hi;
    return x;
}

// Shifts by one period at most, so x must lie within one period of the range. In 0..360, 370
// becomes 10 but 800 becomes only 440. Both ends are left as they are.
float MKWrap(float x, float lo, float hi) {
    if (x < lo) return x + (hi - lo);
    if (x > hi) return x - (hi - lo);
    return x;
}

float MKMin(float a, float b) { return a < b ? a : b; }
float MKMax(float a, float b) { return b > a ? b : a; }
int MKInRange(float x, float lo, float hi) { return (lo <= x && x <= hi) ? 1 : 0; }
