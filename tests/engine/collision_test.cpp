// Distances, overlap tests and swept contacts of the collision library.
#include <gtest/gtest.h>
#include <math.h>

#include "mk.h"

namespace {

MKVec2 V(float x, float y) {
    MKVec2 v = {x, y};
    return v;
}

MKLineSegment HorizontalSegment() {
    // From (-1, 0) to (1, 0), normal up.
    MKLineSegment s = {V(-1, 0), V(1, 0), V(0, 1), 0.0f};
    return s;
}

// The distance is signed, negative inside. The half sizes are 5 and 2: (8, 6) lies 3 and 4
// outside, which gives 5, and (-4, 1) is 1 inside both nearest edges, which gives -1.
TEST(KitCollision, PointToRectDistance) {
    const struct {
        MKVec2 p;
        float expected;
    } cases[] = {
        {V(8, 0), 3.0f},   // 3 right of the right edge of a 10 x 4 at the origin
        {V(0, 0), -2.0f},  // centre: nearest edge is 2 away (top/bottom)
        {V(8, 6), sqrtf(9.0f + 16.0f)},
        {V(-4, 1), -1.0f},
    };
    MKVec2 c = V(0, 0);
    for (const auto& tc : cases)
        EXPECT_FLOAT_EQ(MKCalcDistPointToRect(&tc.p, &c, 10, 4), tc.expected) << tc.p.x << "," << tc.p.y;
    MKVec2 border = V(5, 0);
    float onBorder = MKCalcDistPointToRect(&border, &c, 10, 4);
    EXPECT_EQ(onBorder, 0.0f);
    // Needs its own check because -0 and 0 compare equal.
    EXPECT_TRUE(signbit(onBorder));  // -0
}

// Two 10 x 10 boxes overlap when their centres are less than 10 apart on both axes. For (8, 1) the
// overlaps are 2 and 9; the smaller one wins, giving -2 and a normal along x that points from the
// second box to the first.
TEST(KitCollision, RectToRectPenetrationAndNormal) {
    const struct {
        MKVec2 c1;
        float expected;
        MKVec2 normal;
    } cases[] = {
        {V(8, 1), -2.0f, V(-1, 0)}, {V(1, 8), -2.0f, V(0, -1)}, {V(-8, 1), -2.0f, V(1, 0)},
        {V(1, -8), -2.0f, V(0, 1)}, {V(5, 5), -5.0f, V(-1, 0)},  // tie keeps x
    };
    MKVec2 c0 = V(0, 0);
    for (const auto& tc : cases) {
        // The odd start value shows whether the function wrote a normal. Boxes that only touch
        // must leave it alone, as checked below.
        MKVec2 n = V(42, 42);
        EXPECT_FLOAT_EQ(MKCalcDistRectToRect(&c0, 10, 10, &tc.c1, 10, 10, &n), tc.expected);
        EXPECT_EQ(n.x, tc.normal.x);
        EXPECT_EQ(n.y, tc.normal.y);
    }
    MKVec2 touching = V(10, 0), n = V(42, 42);
    EXPECT_EQ(MKCalcDistRectToRect(&c0, 10, 10, &touching, 10, 10, &n), 0.0f);
    EXPECT_EQ(n.x, 42.0f);  // untouched
    // The normal is optional: null asks for the distance alone.
    EXPECT_EQ(MKCalcDistRectToRect(&c0, 10, 10, &cases[0].c1, 10, 10, nullptr), -2.0f);
}

TEST(KitCollision, BooleanTestsAtTheirBoundaries) {
    MKVec2 o = V(0, 0), three = V(3, 0), p05 = V(0, 5), edge = V(5, 0);
    EXPECT_EQ(MKTestCircleToCircle(&o, 1, &three, 2), 1);   // touching counts
    // The nearest point of the square is (2, 0), exactly one radius away, which is no hit; a
    // radius of 1.01 is.
    EXPECT_EQ(MKTestCircleToRect(&three, 1, &o, 4, 4), 0);  // touching does not
    EXPECT_EQ(MKTestCircleToRect(&three, 1.01f, &o, 4, 4), 1);
    // The widths overlap fully, but the centres are 5 apart in height while the half heights add
    // up to 2.
    EXPECT_EQ(MKTestRectToRect(&o, 10, 2, &p05, 10, 2), 0);  // heights decide
    // A box of no width on the edge of the other still counts, as the half widths add up to
    // exactly 5.
    EXPECT_EQ(MKTestRectToRect(&o, 10, 2, &edge, 0, 2), 1);
    EXPECT_EQ(MKTestPointToRect(&edge, &o, 10, 1), 1);
    EXPECT_EQ(MKTestPointToCircle(&three, &o, 3), 1);
    EXPECT_EQ(MKTestPointToCircle(&three, &o, 2.99f), 0);
}

// Beyond an end the distance is measured to that end point: (-3, 4) is 5 from a, and (13, -4) is 5
// from b.
TEST(KitCollision, PointToSegmentDistance) {
    MKVec2 a = V(0, 0), b = V(10, 0);
    const struct {
        MKVec2 p;
        float expected;
    } cases[] = {{V(5, 3), 3}, {V(-3, 4), 5}, {V(13, -4), 5}, {V(4, 0), 0}};
    for (const auto& tc : cases) EXPECT_FLOAT_EQ(MKCalcDistPointToLineSeg(&tc.p, &a, &b), tc.expected);
    MKVec2 p = V(3, 4);
    // Both ends coincide, so there is no direction to project on, and the result must be the plain
    // distance to that point.
    EXPECT_FLOAT_EQ(MKCalcDistPointToLineSeg(&p, &a, &a), 5.0f);  // degenerate segment
}

TEST(KitCollision, PointCrossingASegment) {
    MKLineSegment seg = HorizontalSegment();
    MKVec2 pi = V(9, 9), refl = V(9, 9);
    MKVec2 ps = V(0, -1), pe = V(0, 1);
    EXPECT_FLOAT_EQ(MKReflectAnimatedPointOnStaticLineSegment(&ps, &pe, &seg, &pi, &refl), 0.5f);
    EXPECT_FLOAT_EQ(pi.x, 0.0f);
    EXPECT_FLOAT_EQ(pi.y, 0.0f);
    EXPECT_FLOAT_EQ(refl.x, 0.0f);
    // The reflected vector is a displacement, not a position: the unused half of the move, (0, 1),
    // mirrored at the segment.
    EXPECT_FLOAT_EQ(refl.y, -1.0f);

    const struct {
        MKVec2 ps, pe;
    } misses[] = {
        {V(2, -1), V(2, 1)},  // crossing beyond pt1
        {V(0, 1), V(0, 2)},   // stays on one side
        {V(-2, 0), V(2, 0)},  // along the line: parallel
    };
    for (const auto& m : misses) {
        MKVec2 out = V(9, 9);
        // A miss returns -1, outside the range of 0 to 1 for a hit, and leaves the contact point
        // unwritten.
        EXPECT_EQ(MKAnimatedPointToStaticLineSegment(&m.ps, &m.pe, &seg, &out), -1.0f);
        EXPECT_EQ(out.x, 9.0f);
    }
    MKVec2 p = V(3, 2);
    // Measured to the endless line through the segment: (3, 2) lies beyond pt1, yet the result is
    // its height 2 and not the longer way to the end point.
    EXPECT_FLOAT_EQ(MKStaticPointToStaticLineSegment(&p, &seg), 2.0f);
}

TEST(KitCollision, CircleAgainstSegmentStopsOneRadiusShort) {
    MKLineSegment seg = HorizontalSegment();
    MKVec2 ps = V(0, 3), pe = V(0, -1), pi, refl;
    // From above, radius 1: contact when the centre is at y = 1, a half of the way.
    EXPECT_FLOAT_EQ(MKReflectAnimatedCircleOnStaticLineSegment(&ps, &pe, 1, &seg, &pi, &refl), 0.5f);
    EXPECT_FLOAT_EQ(pi.y, 1.0f);
    EXPECT_FLOAT_EQ(refl.y, 2.0f);  // remaining (0, -2) mirrored
    MKVec2 below = V(0, -3), up = V(0, 1);
    // The side the circle starts on decides where it stops. From y = -3 it halts at y = -1, after
    // 2 of its 4 units.
    EXPECT_FLOAT_EQ(MKAnimatedCircleToStaticLineSegment(&below, &up, 1, &seg, &pi), 0.5f);
    EXPECT_FLOAT_EQ(pi.y, -1.0f);
    MKVec2 far0 = V(0, 5), far1 = V(0, 2);
    // The centre stops at y = 2, short of the contact at y = 1.
    EXPECT_EQ(MKAnimatedCircleToStaticLineSegment(&far0, &far1, 1, &seg, &pi), -1.0f);
}

TEST(KitCollision, PointAgainstCircle) {
    MKVec2 c = V(0, 0), ps = V(-5, 0), pe = V(5, 0), pi = V(9, 9), refl;
    // Contact is at x = -1, after 4 of the 10 units, hence 0.4.
    EXPECT_FLOAT_EQ(MKAnimatedPointToStaticCircle(&ps, &pe, &c, 1, &pi), 0.4f);
    EXPECT_FLOAT_EQ(pi.x, -1.0f);
    EXPECT_FLOAT_EQ(pi.y, 0.0f);
    // Head-on: the incoming displacement (4, 0) comes back as (-4, 0).
    EXPECT_FLOAT_EQ(MKReflectAnimatedPointOnStaticCircle(&ps, &pe, &c, 1, &pi, &refl), 0.4f);
    EXPECT_FLOAT_EQ(refl.x, -4.0f);
    EXPECT_NEAR(refl.y, 0.0f, 1e-6f);
    // Circles: radii add up.
    EXPECT_FLOAT_EQ(MKAnimatedCircleToStaticCircle(&ps, &pe, 0.5f, &c, 0.5f, &pi), 0.4f);

    MKVec2 miss0 = V(-5, 2), miss1 = V(5, 2);
    // The path passes 2 from the centre, farther than the radius.
    EXPECT_EQ(MKAnimatedPointToStaticCircle(&miss0, &miss1, &c, 1, &pi), -1.0f);
    // Stopping short: the contact point is written before the last check.
    MKVec2 shortEnd = V(-3, 0);
    pi = V(9, 9);
    EXPECT_EQ(MKAnimatedPointToStaticCircle(&ps, &shortEnd, &c, 1, &pi), -1.0f);
    // Contact would need twice the move from -5 to -3, so the call reports a miss although pi has
    // changed. Check the returned value before using the point.
    EXPECT_FLOAT_EQ(pi.x, -1.0f);
}

}  // namespace
