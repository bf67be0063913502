// 2D distance, overlap and swept-contact tests.
#include "mkcollision.h"

#include <math.h>

static float Dot(const MKVec2* a, const MKVec2* b) { return a->x * b->x + a->y * b->y; }
// The result points from b to a, so Sub(p, c) is p seen from c.
static MKVec2 Sub(const MKVec2* a, const MKVec2* b) {
    MKVec2 r = {a->x - b->x, a->y - b->y};
    return r;
}
static float Len(MKVec2 v) { return sqrtf(v.x * v.x + v.y * v.y); }

float MKCalcDistPointToCircle(const MKVec2* p, const MKVec2* c, float r) { return Len(Sub(p, c)) - r; }

// c is the centre and w, h are full sizes. For a 4 by 2 rectangle at the origin, (5, 5) clamps to
// the corner (2, 1) and gives 5, while (1.5, 0) is inside and gives -0.5.
float MKCalcDistPointToRect(const MKVec2* p, const MKVec2* c, float w, float h) {
    float dx = p->x - c->x, dy = p->y - c->y;
    float hw = w / 2.0f, hh = h / 2.0f;
    if (fabsf(dx) > hw || fabsf(dy) > hh) {
        float cx = dx < -hw ? -hw : (dx > hw ? hw : dx);
        float cy = dy < -hh ? -hh : (dy > hh ? hh : dy);
        MKVec2 d = {dx - cx, dy - cy};
        return Len(d);
    }
    // Inside, the distance to the nearer vertical and nearer horizontal edge; the smaller one is
    // returned negated, so a point on an edge gives 0.
    float ex = dx >= 0.0f ? hw - dx : dx + hw;
    float ey = dy >= 0.0f ? hh - dy : dy + hh;
    return -(ex < ey ? ex : ey);
}

float MKCalcDistPointToLineSeg(const MKVec2* p, const MKVec2* a, const MKVec2* b) {
    MKVec2 ab = Sub(b, a), ap = Sub(p, a);
    float L = Len(ab);
    // A segment this short is treated as the point a, which also keeps L from being a near-zero
    // divisor.
    if (L < 1e-5f) return Len(ap);
    // Length of ap along the segment, in the same units as L. With a (0, 0), b (10, 0), p (3, 4):
    // s = 3, q = 25 - 9 = 16, distance 4.
    float s = Dot(&ap, &ab) / L;
    if (s <= 0.0f) return Len(ap);
    if (s >= L) return Len(Sub(p, b));
    float q = Dot(&ap, &ap) - s * s;
    // Rounding can push q just below zero when p lies on the line, and sqrtf would then return
    // NaN.
    return q <= 0.0f ? 0.0f : sqrtf(q);
}

float MKCalcDistPointToConvexPoly(const MKVec2* /*p*/, const MKVec2* /*vertices*/, unsigned /*count*/) { return -1.0f; }

float MKCalcDistCircleToCircle(const MKVec2* c0, float r0, const MKVec2* c1, float r1) {
    return Len(Sub(c0, c1)) - r0 - r1;
}

float MKCalcDistCircleToRect(const MKVec2* c, float r, const MKVec2* rc, float w, float h) {
    return MKCalcDistPointToRect(c, rc, w, h) - r;
}

float MKCalcDistRectToRect(const MKVec2* c0, float w0, float h0, const MKVec2* c1, float w1, float h1, MKVec2* normal) {
    float dx = c1->x - c0->x, dy = c1->y - c0->y;
    // Rectangles that are apart or only touch give 0, and normal is left unwritten.
    if (fabsf(dx) >= (w0 + w1) / 2.0f || fabsf(dy) >= (h0 + h1) / 2.0f) return 0.0f;
    float px = fabsf(dx) - w0 / 2.0f - w1 / 2.0f;
    MKVec2 n = {dx >= 0.0f ? -1.0f : 1.0f, 0.0f};
    float py = fabsf(dy) - h0 / 2.0f - h1 / 2.0f;
    float result = px;
    // Both depths are negative here, so the larger is the shallower overlap; a tie keeps the x
    // axis. Two 4 by 4 rectangles at (0, 0) and (3, 1) have px = -1 and py = -3, giving -1 with
    // normal (-1, 0), the way the first must move to separate.
    if (py > px) {
        result = py;
        n.x = 0.0f;
        n.y = dy >= 0.0f ? -1.0f : 1.0f;
    }
    if (normal) *normal = n;
    return result;
}

int MKTestPointToCircle(const MKVec2* p, const MKVec2* c, float r) { return r >= Len(Sub(p, c)) ? 1 : 0; }

int MKTestPointToRect(const MKVec2* p, const MKVec2* c, float w, float h) {
    return (fabsf(p->x - c->x) <= w / 2.0f && fabsf(p->y - c->y) <= h / 2.0f) ? 1 : 0;
}

int MKTestCircleToCircle(const MKVec2* c0, float r0, const MKVec2* c1, float r1) {
    return r0 + r1 >= Len(Sub(c0, c1)) ? 1 : 0;
}

int MKTestCircleToRect(const MKVec2* c, float r, const MKVec2* rc, float w, float h) {
    // Strict comparison: a circle that just touches the rectangle gives 0, whereas the other
    // overlap tests count touching as a hit.
    return r > MKCalcDistPointToRect(c, rc, w, h) ? 1 : 0;
}

int MKTestRectToRect(const MKVec2* c0, float w0, float h0, const MKVec2* c1, float w1, float h1) {
    return (fabsf(c1->x - c0->x) <= (w0 + w1) / 2.0f && fabsf(c1->y - c0->y) <= (h0 + h1) / 2.0f) ? 1 : 0;
}

// Signed distance to the whole line, positive on the side the normal points to; the segment's ends
// play no part.
float MKStaticPointToStaticLineSegment(const MKVec2* p, const MKLineSegment* seg) {
    return Dot(&seg->normal, p) - seg->normalDotPt0;
}

// Crossing of the motion ps -> pe with the segment's line moved by `shift`
// along the normal; q is the point of the motion at the crossing, which must
// lie between the segment's ends.
static float SweepAgainstLine(const MKVec2* ps, const MKVec2* pe, const MKLineSegment* seg, float shift, MKVec2* pi) {
    const MKVec2* n = &seg->normal;
    MKVec2 v = Sub(pe, ps);
    float k = Dot(n, &v);
    // The motion runs along the line or hardly moves, so there is no usable crossing to divide
    // for.
    if (fabsf(k) < 1e-5f) return -1.0f;
    // Solves normal . (ps + t * v) = normal . pt0 + shift for t. The range of t is not checked
    // here; that rests on the callers' side tests.
    float t = (Dot(n, &seg->pt0) - Dot(n, ps) + shift) / k;
    MKVec2 q = {ps->x + t * v.x, ps->y + t * v.y};
    MKVec2 q0 = Sub(&q, &seg->pt0), d01 = Sub(&seg->pt1, &seg->pt0);
    MKVec2 q1 = Sub(&q, &seg->pt1), d10 = Sub(&seg->pt0, &seg->pt1);
    // A negative product puts q beyond pt0 or beyond pt1. A crossing exactly at an end still
    // counts, and pi is written only after this check.
    if (Dot(&q0, &d01) < 0.0f || Dot(&q1, &d10) < 0.0f) return -1.0f;
    *pi = q;
    return t;
}

float MKAnimatedPointToStaticLineSegment(const MKVec2* ps, const MKVec2* pe, const MKLineSegment* seg, MKVec2* pi) {
    float d = seg->normalDotPt0;
    float s = Dot(&seg->normal, ps), e = Dot(&seg->normal, pe);
    // Both ends strictly on one side cannot cross. For motions that pass this and are not
    // parallel, t falls within 0 to 1.
    if ((s < d && e < d) || (s > d && e > d)) return -1.0f;
    return SweepAgainstLine(ps, pe, seg, 0.0f, pi);
}

float MKAnimatedCircleToStaticLineSegment(const MKVec2* ps, const MKVec2* pe, float radius, const MKLineSegment* seg,
                                          MKVec2* pi) {
    float ds = Dot(&seg->normal, ps) - seg->normalDotPt0;
    float de = Dot(&seg->normal, pe) - seg->normalDotPt0;
    if ((ds < -radius && de < -radius) || (ds > radius && de > radius)) return -1.0f;
    // The line is moved towards the side the centre starts on. For a line y = 0 with normal (0,
    // 1), radius 1 and a centre going from y = 5 to y = -5, t = (-5 + 1) / -10 = 0.4 and pi is the
    // centre at y = 1.
    return SweepAgainstLine(ps, pe, seg, ds < 0.0f ? -radius : radius, pi);
}

// The rest of the motion after contact, mirrored at the segment's line.
static void ReflectOnSegment(const MKVec2* pe, const MKLineSegment* seg, const MKVec2* pi, MKVec2* reflected) {
    MKVec2 w = Sub(pe, pi);
    // Taking away twice the normal part flips it and keeps the part along the line: w = (2, -4)
    // with normal (0, 1) becomes (2, 4).
    float d = 2.0f * Dot(&seg->normal, &w);
    reflected->x = w.x - d * seg->normal.x;
    reflected->y = w.y - d * seg->normal.y;
}

float MKReflectAnimatedPointOnStaticLineSegment(const MKVec2* ps, const MKVec2* pe, const MKLineSegment* seg,
                                                MKVec2* pi, MKVec2* reflected) {
    float t = MKAnimatedPointToStaticLineSegment(ps, pe, seg, pi);
    // At t = 0, as on a miss, reflected keeps whatever the caller had in it.
    if (t > 0.0f) ReflectOnSegment(pe, seg, pi, reflected);
    return t;
}

float MKReflectAnimatedCircleOnStaticLineSegment(const MKVec2* ps, const MKVec2* pe, float radius,
                                                 const MKLineSegment* seg, MKVec2* pi, MKVec2* reflected) {
    float t = MKAnimatedCircleToStaticLineSegment(ps, pe, radius, seg, pi);
    if (t > 0.0f) ReflectOnSegment(pe, seg, pi, reflected);
    return t;
}

float MKAnimatedPointToStaticCircle(const MKVec2* ps, const MKVec2* pe, const MKVec2* c, float r, MKVec2* pi) {
    MKVec2 v = Sub(pe, ps);
    float L = Len(v);
    MKVec2 u = {v.x / L, v.y / L};
    MKVec2 toC = Sub(c, ps);
    float m = Dot(&u, &toC);
    float s2 = Dot(&toC, &toC);
    float r2 = r * r;
    if (m < 0.0f && r2 > s2) return -1.0f;
    // Squared distance from the centre to the line of motion, by Pythagoras; beyond r2 the path
    // misses the circle.
    float q2 = s2 - m * m;
    if (q2 > r2) return -1.0f;
    // Steps back half a chord from the closest approach to reach the nearer crossing. Moving from
    // (0, 0) to (10, 0) with c (6, 3) and r 5: m = 6, q2 = 9, t = (6 - 4) / 10 = 0.2.
    float t = (m - sqrtf(r2 - q2)) / L;
    pi->x = ps->x + t * v.x;
    pi->y = ps->y + t * v.y;
    // The product turns negative when the crossing lies past pe. By then pi has been written, so
    // it holds a contact only if the result is not -1.
    MKVec2 back = Sub(ps, pe), hit = Sub(pi, pe);
    if (Dot(&back, &hit) < 0.0f) return -1.0f;
    return t;
}

float MKReflectAnimatedPointOnStaticCircle(const MKVec2* ps, const MKVec2* pe, const MKVec2* c, float r, MKVec2* pi,
                                           MKVec2* reflected) {
    float t = MKAnimatedPointToStaticCircle(ps, pe, c, r, pi);
    if (t > 0.0f) {
        MKVec2 n = Sub(pi, c);
        float len = Len(n);
        n.x /= len;
        n.y /= len;
        // Mirrors the way back to ps about the outward normal, so reflected is as long as the path
        // from ps to pi, not the motion left after contact.
        MKVec2 g = Sub(ps, pi);
        float d = 2.0f * Dot(&g, &n);
        reflected->x = d * n.x - g.x;
        reflected->y = d * n.y - g.y;
    }
    return t;
}

float MKAnimatedCircleToStaticCircle(const MKVec2* ps, const MKVec2* pe, float r0, const MKVec2* c, float r1,
                                     MKVec2* pi) {
    // Two circles touch when their centres are r0 + r1 apart, so the moving one shrinks to a point
    // and the other grows by r0. pi is the moving centre at contact.
    return MKAnimatedPointToStaticCircle(ps, pe, c, r0 + r1, pi);
}

float MKReflectAnimatedCircleOnStaticCircle(const MKVec2* ps, const MKVec2* pe, float r0, const MKVec2* c, float r1,
                                            MKVec2* pi, MKVec2* reflected) {
    return MKReflectAnimatedPointOnStaticCircle(ps, pe, c, r0 + r1, pi, reflected);
}
