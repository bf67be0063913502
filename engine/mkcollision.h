// Stateless 2D distance, overlap and swept-contact tests of the MK kit.
// Swept tests return the fraction t of the motion at first contact, or -1.
#pragma once
#include "mkmath.h"

// A static segment; the caller fills all four fields consistently.
typedef struct MKLineSegment {
    // Both ends belong to the segment: a swept crossing exactly at pt0 or pt1 is a hit.
    MKVec2 pt0;
    MKVec2 pt1;
    // Must have length 1, because dot products with it are compared directly with radii. It may
    // point to either side; that choice sets the sign of the static point test.
    MKVec2 normal;       // unit normal of the segment's line
    // The side tests read this value while the crossing itself is worked out from pt0, so update
    // it whenever pt0 or normal changes. For pt0 (2, 3) and normal (0, 1) it is 3.
    float normalDotPt0;  // normal . pt0
} MKLineSegment;

MK_EXTERN_C_BEGIN

MK_API float MKCalcDistPointToCircle(const MKVec2* p, const MKVec2* c, float r);
MK_API float MKCalcDistPointToRect(const MKVec2* p, const MKVec2* c, float w, float h);
MK_API float MKCalcDistPointToLineSeg(const MKVec2* p, const MKVec2* a, const MKVec2* b);
MK_API float MKCalcDistPointToConvexPoly(const MKVec2* p, const MKVec2* vertices, unsigned count);
MK_API float MKCalcDistCircleToCircle(const MKVec2* c0, float r0, const MKVec2* c1, float r1);
MK_API float MKCalcDistCircleToRect(const MKVec2* c, float r, const MKVec2* rc, float w, float h);
// Returns the overlap depth as a negative number, or 0 when the rectangles do not overlap. normal
// may be null; otherwise it receives a unit axis pointing from the second rectangle towards the
// first.
MK_API float MKCalcDistRectToRect(const MKVec2* c0, float w0, float h0, const MKVec2* c1, float w1, float h1,
                                  MKVec2* normal);

MK_API int MKTestPointToCircle(const MKVec2* p, const MKVec2* c, float r);
MK_API int MKTestPointToRect(const MKVec2* p, const MKVec2* c, float w, float h);
MK_API int MKTestCircleToCircle(const MKVec2* c0, float r0, const MKVec2* c1, float r1);
MK_API int MKTestCircleToRect(const MKVec2* c, float r, const MKVec2* rc, float w, float h);
MK_API int MKTestRectToRect(const MKVec2* c0, float w0, float h0, const MKVec2* c1, float w1, float h1);

MK_API float MKStaticPointToStaticLineSegment(const MKVec2* p, const MKLineSegment* seg);
MK_API float MKAnimatedPointToStaticLineSegment(const MKVec2* ps, const MKVec2* pe, const MKLineSegment* seg,
                                                MKVec2* pi);
// pi receives the position of the circle's centre at contact, not the point where its edge touches
// the segment.
MK_API float MKAnimatedCircleToStaticLineSegment(const MKVec2* ps, const MKVec2* pe, float radius,
                                                 const MKLineSegment* seg, MKVec2* pi);
// reflected is a vector starting at pi, not a position: pi + reflected is where the bounced motion
// ends. It is written only when the result is above 0.
MK_API float MKReflectAnimatedPointOnStaticLineSegment(const MKVec2* ps, const MKVec2* pe, const MKLineSegment* seg,
                                                       MKVec2* pi, MKVec2* reflected);
MK_API float MKReflectAnimatedCircleOnStaticLineSegment(const MKVec2* ps, const MKVec2* pe, float radius,
                                                        const MKLineSegment* seg, MKVec2* pi, MKVec2* reflected);
MK_API float MKAnimatedPointToStaticCircle(const MKVec2* ps, const MKVec2* pe, const MKVec2* c, float r, MKVec2* pi);
// Here reflected gives the direction after the bounce, with the length of the path already
// travelled from ps to pi.
MK_API float MKReflectAnimatedPointOnStaticCircle(const MKVec2* ps, const MKVec2* pe, const MKVec2* c, float r,
                                                  MKVec2* pi, MKVec2* reflected);
MK_API float MKAnimatedCircleToStaticCircle(const MKVec2* ps, const MKVec2* pe, float r0, const MKVec2* c, float r1,
                                            MKVec2* pi);
MK_API float MKReflectAnimatedCircleOnStaticCircle(const MKVec2* ps, const MKVec2* pe, float r0, const MKVec2* c,
                                                   float r1, MKVec2* pi, MKVec2* reflected);

MK_EXTERN_C_END
