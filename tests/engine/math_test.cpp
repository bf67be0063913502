// 2D math, scalar helpers and the 4D value types.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include "mk.h"

namespace {

// Takes the elements row by row, so c and f land in the third column, where a 2D transform keeps
// its translation.
MKMtx33 Mtx(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    MKMtx33 m = {{{a, b, c}, {d, e, f}, {g, h, i}}};
    return m;
}

// A tolerance of 0 demands equal elements, which the tests use where the arithmetic is exact or
// the output must be untouched.
void ExpectMtxNear(const MKMtx33& a, const MKMtx33& b, float tol = 1e-6f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << r << "," << c;
}

// The sine left over at 180 degrees, 0.0000927, is what a pi of 3.1415 gives. ScalarHelpers
// expects 3.1415926 from MKDegToRad, so the two conversions do not agree to the last digits.
TEST(KitMath, RotDegUsesTheKitsShortPi) {
    MKMtx33 m;
    MKMtx33RotDeg(&m, 180.0f);
    EXPECT_NEAR(m.m[0][0], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][0], 0.0000927f, 1e-6f);  // not an exact half turn
    EXPECT_NEAR(m.m[0][1], -0.0000927f, 1e-6f);
    EXPECT_EQ(m.m[2][2], 1.0f);
}

TEST(KitMath, ConcatAndTransposeAllowAliasedOutput) {
    const MKMtx33 a = Mtx(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const MKMtx33 b = Mtx(2, 0, 1, 1, 3, 0, 0, 1, 1);
    MKMtx33 expected;
    MKMtx33Concat(&expected, &a, &b);
    EXPECT_EQ(expected.m[0][0], 4.0f);   // 1*2 + 2*1 + 3*0
    EXPECT_EQ(expected.m[2][2], 17.0f);  // 7*1 + 8*0 + 10*1

    // The output is first the left operand, then the right one. A product written straight into
    // its output would read elements it had already replaced and miss the separately stored
    // result.
    MKMtx33 left = a, right = b;
    MKMtx33Concat(&left, &left, &b);
    MKMtx33Concat(&right, &a, &right);
    ExpectMtxNear(left, expected, 0);
    ExpectMtxNear(right, expected, 0);

    MKMtx33 t = a;
    MKMtx33Transpose(&t, &t);
    EXPECT_EQ(t.m[0][2], 7.0f);
    EXPECT_EQ(t.m[2][0], 3.0f);
}

TEST(KitMath, InverseRejectsNearlySingularAndWorksInPlace) {
    // det = 1e-6, det^2 = 1e-12 < 1e-10: refused, output untouched.
    MKMtx33 small, out = Mtx(9, 9, 9, 9, 9, 9, 9, 9, 9);
    MKMtx33Scale(&small, 0.001f, 0.001f);
    EXPECT_EQ(MKMtx33Inverse(&out, &small), 0.0f);
    ExpectMtxNear(out, Mtx(9, 9, 9, 9, 9, 9, 9, 9, 9), 0);

    // InvTranspose transposes the output even when the inverse was refused.
    MKMtx33 prev = Mtx(1, 2, 3, 4, 5, 6, 7, 8, 9);
    MKMtx33InvTranspose(&prev, &small);
    ExpectMtxNear(prev, Mtx(1, 4, 7, 2, 5, 8, 3, 6, 9), 0);

    // The determinant is 2 * 4 * 1 = 8, and a successful inverse returns it, where a refusal
    // returns 0. m stays apart from inv because the in-place inverse overwrites its input, and the
    // product check needs both.
    MKMtx33 m = Mtx(2, 0, 4, 0, 4, -6, 0, 0, 1), inv = m, product, id;
    EXPECT_FLOAT_EQ(MKMtx33Inverse(&inv, &inv), 8.0f);
    MKMtx33Concat(&product, &m, &inv);
    MKMtx33Identity(&id);
    ExpectMtxNear(product, id);
    EXPECT_FLOAT_EQ(MKMtx33Determinant(&m), 8.0f);
}

TEST(KitMath, PointsTakeTranslationDirectionsDoNot) {
    MKMtx33 m;
    MKMtx33Trans(&m, 5, -3);
    MKVec2 v = {1, 1}, p, d;
    // The point becomes (1 + 5, 1 - 3) = (6, -2); the SR variant leaves out the third column, so
    // the direction stays (1, 1).
    MKMtx33MultVec(&p, &m, &v);
    MKMtx33MultVecSR(&d, &m, &v);
    EXPECT_EQ(p.x, 6.0f);
    EXPECT_EQ(p.y, -2.0f);
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.y, 1.0f);

    // TransApply and ScaleApply act as translate x M and scale x M.
    MKMtx33 r, applied, expected, t;
    MKMtx33Rot(&r, 0.5f);
    MKMtx33TransApply(&applied, &r, 2, 3);
    MKMtx33Trans(&t, 2, 3);
    MKMtx33Concat(&expected, &t, &r);
    ExpectMtxNear(applied, expected);
    // Scaling on the left also scales the translation already applied: (2, 3) becomes (4, -3).
    // Input and output are the same matrix here, as in the Concat two lines below.
    MKMtx33ScaleApply(&applied, &applied, 2, -1);
    MKMtx33Scale(&t, 2, -1);
    MKMtx33Concat(&expected, &t, &expected);
    ExpectMtxNear(applied, expected);

    MKVec2 arr[2] = {{1, 0}, {0, 1}};
    // This angle is in radians, a quarter turn counter-clockwise: (1, 0) goes to (0, 1) and (0, 1)
    // to (-1, 0). The array is its own output, so both components of an element must be read
    // before either is stored.
    MKMtx33Rot(&r, 1.5707964f);
    MKMtx33MultVecArray(arr, &r, arr, 2);
    EXPECT_NEAR(arr[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(arr[0].y, 1.0f, 1e-6f);
    EXPECT_NEAR(arr[1].x, -1.0f, 1e-6f);
}

TEST(KitMath, ColumnAndRowSettersFixTheThirdComponent) {
    MKMtx33 m = Mtx(9, 9, 9, 9, 9, 9, 9, 9, 9);
    MKVec2 v = {1, 2}, out;
    // The third component is 0 for column 0 and row 1 but 1 for column 2. The order of calls
    // matters: the row is set last and replaces the 2s that both columns had put in row 1.
    MKMtx33SetCol(&m, 0, &v);
    MKMtx33SetCol(&m, 2, &v);
    MKMtx33SetRow(&m, 1, &v);
    ExpectMtxNear(m, Mtx(1, 9, 1, 1, 2, 0, 0, 9, 1), 0);
    MKMtx33GetRow(&out, &m, 0);
    EXPECT_EQ(out.x, 1.0f);
    EXPECT_EQ(out.y, 9.0f);
}

TEST(KitMath, VectorProjectionAndNormalisation) {
    MKVec2 a = {3, 4}, b = {2, 0}, out;
    // The projection is b * (a.b / b.b) = (2, 0) * 6 / 4 = (3, 0), and the perpendicular part is
    // what remains of a, (0, 4).
    MKVec2Project(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.x, 3.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    MKVec2ProjectPerp(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.y, 4.0f);
    MKVec2Normalize(&a, &a);
    EXPECT_FLOAT_EQ(a.x, 0.6f);
    EXPECT_FLOAT_EQ(a.y, 0.8f);
    MKVec2 zero = {0, 0};
    MKVec2Normalize(&out, &zero);  // no guard: not-a-number
    EXPECT_TRUE(isnan(out.x));
    MKVec2 c = {1, 2}, d = {10, 20};
    // The scale belongs to the first operand: 3 * 1 - 10 = -7.
    MKVec2ScaleSub(&out, &c, &d, 3);
    EXPECT_EQ(out.x, -7.0f);
    MKVec2Lerp(&out, &c, &d, 2.0f);  // t is not clamped
    EXPECT_EQ(out.x, 19.0f);
    EXPECT_EQ(MKVec2CrossProductMag(&b, &c), 4.0f);  // c is counter-clockwise of b
}

struct ScalarCase {
    const char* what;
    float got;
    float expected;
};

// MKWrap shifts by the range at most once, so 25 ends at 15, still outside, and the upper bound
// itself stays put. MKClamp tests the lower bound first: with lo 5 and hi 1, 0 gives 5, while 5 is
// not below lo and falls to 1.
TEST(KitMath, ScalarHelpers) {
    const ScalarCase cases[] = {
        {"wrap above", MKWrap(12, 0, 10), 2},
        {"wrap one shift only", MKWrap(25, 0, 10), 15},
        {"wrap below", MKWrap(-3, 0, 10), 7},
        {"wrap inside", MKWrap(10, 0, 10), 10},
        {"clamp lo>hi, x<lo", MKClamp(0, 5, 1), 5},
        {"clamp lo>hi, x at lo", MKClamp(5, 5, 1), 1},
        {"clamp lo>hi, x>lo", MKClamp(9, 5, 1), 1},
        {"clamp normal", MKClamp(0.5f, 0, 1), 0.5f},
        {"min", MKMin(2, -1), -1},
        {"max", MKMax(2, -1), 2},
        {"deg to rad", MKDegToRad(180), 3.1415926f},
        {"rad to deg", MKRadToDeg(1), 57.295784f},
    };
    for (const ScalarCase& c : cases) EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;

    // MKNextPowOf2 is strictly greater than its input, so 4 gives 8, not 4. MKLogBase2 rounds
    // down, 5 giving 2, and answers 0 for an input of 0.
    const struct {
        unsigned x, next, log;
    } bits[] = {{0, 1, 0}, {1, 2, 0}, {4, 8, 2}, {5, 8, 2}, {16, 32, 4}, {1024, 2048, 10}};
    for (const auto& b : bits) {
        EXPECT_EQ(MKNextPowOf2(b.x), b.next) << b.x;
        EXPECT_EQ(MKLogBase2(b.x), b.log) << b.x;
    }
    EXPECT_EQ(MKIsPowOf2(0), 0);
    EXPECT_EQ(MKIsPowOf2(64), 1);
    EXPECT_EQ(MKIsPowOf2(96), 0);
    EXPECT_EQ(MKInRange(1, 1, 2), 1);
    EXPECT_EQ(MKInRange(2.01f, 1, 2), 0);
}

TEST(KitMath, RandFloatFollowsTheSeededGenerator) {
    // Seeding again must bring back the same first value, so the helper draws on the C library's
    // rand state.
    srand(1234);
    float first = MKRandFloat();
    srand(1234);
    EXPECT_EQ(MKRandFloat(), first);
    for (int i = 0; i < 2000; ++i) {
        float r = MKRandFloat();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        // r * 32767 is always a whole number in 0..32767
        float k = r * 32767.0f;
        // Floats just below 32768 lie about 0.002 apart, so the tolerance absorbs rounding yet
        // still catches a fraction.
        ASSERT_NEAR(k, roundf(k), 1e-2f);
        ASSERT_LE(roundf(k), 32767.0f);
    }
}

TEST(KitMath4, ApproximateEqualityAndLengths) {
    // Equality accepts a difference of 0.000005 and refuses 0.00002, so EXPECT_EQ on these types
    // is a tolerant comparison, not a bitwise one.
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1.000005f, 2, 3, 4));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1.00002f, 2, 3, 4));
    Vector4 v(3, 4, 0, 0);
    v.Normalize();
    EXPECT_EQ(v, Vector4(0.6f, 0.8f, 0, 0));
    Vector4 zero;
    // Unlike MKVec2Normalize, which yields not-a-number, a zero vector stays zero here.
    zero.Normalize();
    EXPECT_EQ(zero, Vector4(0, 0, 0, 0));
    Vector4 withW(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(withW.Length(), sqrtf(2.0f));  // w counts in the length
    EXPECT_FLOAT_EQ(withW.Dot(withW), 1.0f);       // but not in the dot product
    // The w values 7 and 3 play no part, and the result has w = 0.
    EXPECT_EQ(Vector4(1, 0, 0, 7).Cross(Vector4(0, 1, 0, 3)), Vector4(0, 0, 1, 0));
    EXPECT_EQ(Vector4(2, 4, 6, 8) / 2.0f, Vector4(1, 2, 3, 4));
}

TEST(KitMath4, PointsAndVectors) {
    // Subtracting two points cancels their w of 1 and leaves a vector with w = 0. Adding such a
    // vector keeps a point's w at 1, which Zero and the default constructor also set.
    Vector4 d = Point4(1, 2, 3, 1) - Point4(0, 2, 1, 1);
    EXPECT_EQ(d, Vector4(1, 0, 2, 0));
    Point4 p(5, 5, 5, 1);
    p.Zero();
    EXPECT_EQ(p, Point4(0, 0, 0, 1));
    p += Vector4(1, 2, 3, 0);
    EXPECT_EQ(p, Point4(1, 2, 3, 1));
    EXPECT_EQ(Point4(), Point4(0, 0, 0, 1));
}

TEST(KitMath4, MatrixProducts) {
    Matrix4 t;
    t.Identity();
    // Translation sits in the fourth column and is multiplied by w: the point gets 1 + 5 = 6 in x,
    // while the vector with w = 0 is unmoved.
    t.m[0][3] = 5;
    t.m[1][3] = 6;
    t.m[2][3] = 7;
    EXPECT_EQ(t * Point4(1, 1, 1, 1), Point4(6, 7, 8, 1));
    EXPECT_EQ(t * Vector4(1, 1, 1, 0), Vector4(1, 1, 1, 0));

    Matrix4 m(1, 2, 0, 0, 0, 1, 3, 0, 4, 0, 1, 0, 0, 0, 0, 1);
    Matrix4 expected = m * m;
    EXPECT_FLOAT_EQ(expected.m[0][1], 4.0f);  // 1*2 + 2*1
    EXPECT_FLOAT_EQ(expected.m[2][0], 8.0f);  // 4*1 + 1*4
    Matrix4 squared = m;
    squared *= squared;  // the product is formed before it is stored
    EXPECT_EQ(squared, expected);
    // Equality with its own triple and with m - m shows that a default matrix is all zeros, not
    // the identity, hence the explicit Identity call above.
    EXPECT_EQ(Matrix4(), Matrix4() * 3.0f);
    EXPECT_EQ(m - m, Matrix4());
}

}  // namespace
