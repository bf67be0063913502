// 2D vectors, 3x3 affine matrices and scalar helpers of the MK kit.
// Every function writes through its first (output) pointer and may be given
// the same object as output and input.
#pragma once
#include "mkapi.h"

// Plain C-style structs and free functions for 2D geometry, all working on storage the caller
// owns. A typical use builds matrices, joins them with MKMtx33Concat, the rightmost acting first,
// and passes points through the result. Functions ending in SR leave the translation out. Angles
// are in radians except where a name says Deg.
typedef struct MKVec2 {
    float x, y;
} MKVec2;

// m[row][column]; points are column vectors, translation in column 2.
typedef struct MKMtx33 {
    // The transforms expect a bottom row of (0, 0, 1) and do not read it; the inverse and
    // determinant use all nine elements.
    float m[3][3];
} MKMtx33;

MK_EXTERN_C_BEGIN

MK_API void MKVec2Zero(MKVec2* out);
MK_API void MKVec2Set(MKVec2* out, float x, float y);
MK_API void MKVec2Neg(MKVec2* out, const MKVec2* a);
MK_API void MKVec2Add(MKVec2* out, const MKVec2* a, const MKVec2* b);
MK_API void MKVec2Sub(MKVec2* out, const MKVec2* a, const MKVec2* b);
// Needs a vector of non-zero length, as do the projections for their b.
MK_API void MKVec2Normalize(MKVec2* out, const MKVec2* a);
MK_API void MKVec2Scale(MKVec2* out, const MKVec2* a, float s);
MK_API void MKVec2ScaleAdd(MKVec2* out, const MKVec2* a, const MKVec2* b, float s);
MK_API void MKVec2ScaleSub(MKVec2* out, const MKVec2* a, const MKVec2* b, float s);
MK_API void MKVec2Project(MKVec2* out, const MKVec2* a, const MKVec2* b);
MK_API void MKVec2ProjectPerp(MKVec2* out, const MKVec2* a, const MKVec2* b);
MK_API void MKVec2Lerp(MKVec2* out, const MKVec2* a, const MKVec2* b, float t);
MK_API float MKVec2Length(const MKVec2* a);
// Avoids the square root, so it is the cheaper choice for comparing lengths; compare it with a
// squared limit, such as 25 for a length of 5.
MK_API float MKVec2SquareLength(const MKVec2* a);
MK_API float MKVec2Distance(const MKVec2* a, const MKVec2* b);
MK_API float MKVec2SquareDistance(const MKVec2* a, const MKVec2* b);
MK_API float MKVec2DotProduct(const MKVec2* a, const MKVec2* b);
MK_API float MKVec2CrossProductMag(const MKVec2* a, const MKVec2* b);
MK_API void MKVec2FromAngle(MKVec2* out, float angle);
MK_API int MKVec2Test(int a, int b);

MK_API void MKMtx33Identity(MKMtx33* out);
MK_API void MKMtx33Trans(MKMtx33* out, float x, float y);
MK_API void MKMtx33TransApply(MKMtx33* out, const MKMtx33* m, float x, float y);
MK_API void MKMtx33Scale(MKMtx33* out, float sx, float sy);
MK_API void MKMtx33ScaleApply(MKMtx33* out, const MKMtx33* m, float sx, float sy);
MK_API void MKMtx33Rot(MKMtx33* out, float angle);
MK_API void MKMtx33RotDeg(MKMtx33* out, float degrees);
MK_API void MKMtx33Concat(MKMtx33* out, const MKMtx33* a, const MKMtx33* b);
MK_API void MKMtx33Transpose(MKMtx33* out, const MKMtx33* m);
// Returns the determinant, or 0 when m is too close to singular; check for 0 before using out,
// which is then not written.
MK_API float MKMtx33Inverse(MKMtx33* out, const MKMtx33* m);
// Gives no sign of a singular m, so pass only matrices known to be invertible.
MK_API void MKMtx33InvTranspose(MKMtx33* out, const MKMtx33* m);
MK_API float MKMtx33Determinant(const MKMtx33* m);
// Columns count from 0 to 2 and are not checked; the same holds for the rows below.
MK_API void MKMtx33SetCol(MKMtx33* out, int col, const MKVec2* v);
MK_API void MKMtx33SetRow(MKMtx33* out, int row, const MKVec2* v);
MK_API void MKMtx33GetCol(MKVec2* out, const MKMtx33* m, int col);
MK_API void MKMtx33GetRow(MKVec2* out, const MKMtx33* m, int row);
MK_API void MKMtx33MultVec(MKVec2* out, const MKMtx33* m, const MKVec2* v);
MK_API void MKMtx33MultVecSR(MKVec2* out, const MKMtx33* m, const MKVec2* v);
MK_API void MKMtx33MultVecArray(MKVec2* out, const MKMtx33* m, const MKVec2* in, unsigned count);
MK_API void MKMtx33MultVecArraySR(MKVec2* out, const MKMtx33* m, const MKVec2* in, unsigned count);
MK_API void MKMtx33Orthogonalize(MKMtx33* out, const MKMtx33* m);

// Seconds from the high-resolution counter; also stored in *out when out is set.
MK_API double MKGetTime(double* out);
// r / 32767 with r = rand() in 0..32767 (the game seeds it with srand()).
MK_API float MKRandFloat(void);
MK_API float MKDegToRad(float x);
MK_API float MKRadToDeg(float x);
MK_API float MKSin(float x);
MK_API float MKCos(float x);
MK_API float MKTan(float x);
MK_API float MKASin(float x);
MK_API float MKACos(float x);
MK_API float MKATan(float x);
MK_API int MKIsPowOf2(int x);
// A power of two moves on to the next one: 8 gives 16.
MK_API unsigned MKNextPowOf2(unsigned x);
MK_API unsigned MKLogBase2(unsigned x);
MK_API float MKClamp(float x, float lo, float hi);
// Corrects by a single period, so call it after each small step rather than on a value that has
// run far out.
MK_API float MKWrap(float x, float lo, float hi);
MK_API float MKMin(float a, float b);
MK_API float MKMax(float a, float b);
// Both ends count as inside.
MK_API int MKInRange(float x, float lo, float hi);

MK_EXTERN_C_END
