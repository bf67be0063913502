// The render scale control: picks the fraction of the picture's pixels the
// frame is drawn at from how long the drawn passes take, so that a machine
// too slow to draw every pixel in time still keeps real time.
//
// A pass must end within the frame loop's longest step (1/45 s) or the game
// falls behind real time. The control steps down when the median of the last
// kDownPasses passes is above kTooSlow, one step at a time, and steps up when
// there is room at the next larger scale: when the recent passes' median,
// grown by the larger step's share of pixels, stays below kRoom (a
// prediction that errs on the safe side, as part of a pass does not grow with
// the pixels). Where that prediction does not allow a step up, the next
// larger step is tried after a hold; once that step has failed its try,
// scale 1 itself is tried, which is spared the stretch of the scaled frame
// (on a software rasteriser the stretch can cost more than the first steps
// save, so that scale 1 keeps time where the step below it does not). A try
// is judged on kUpPasses passes (unless it is far too slow), since its first
// passes also make the glow sums for its pixels; one that proves too slow
// goes straight back to the step it came from and doubles the tried step's
// hold, up to kHoldMax, so a steady scene settles for good. Every step is
// held at least kSettle seconds before going up.
#pragma once

class MKRenderScaleControl {
public:
    // Render scales, each a step of half an octave of pixels (a factor of
    // 2^(1/4) on each axis) below the one before.
    static constexpr int kSteps = 6;
    static const float kScales[kSteps];

    static constexpr double kTooSlow = 0.020;  // seconds: a step down above this median
    static constexpr double kRoom = 0.017;     // a step up when predicted below this
    static constexpr int kDownPasses = 12;     // passes whose median may take a step down
    static constexpr int kUpPasses = 30;       // and that a step up looks at
    static constexpr int kSkipped = 2;         // passes left out after a change (a new target)
    static constexpr double kSettle = 2.0;     // seconds at a step before going up
    static constexpr double kHold = 4.0;       // first hold of a step that proved too slow
    static constexpr double kHoldMax = 64.0;

    MKRenderScaleControl() { Reset(); }
    // Back to scale 1, forgetting every measurement.
    void Reset();
    // One drawn pass, presented at `now` (seconds), that took `passTime`
    // seconds of drawing work.
    void Feed(double now, double passTime);

    int Step() const { return step; }
    float Scale() const { return kScales[step]; }

private:
    static constexpr int kWindow = kUpPasses;
    double times[kWindow];
    int count = 0;    // passes measured at this step since it was taken
    int skipped = 0;  // passes still to leave out
    int step = 0;
    bool cameUp = false;  // this step was reached by going up
    int cameFrom = 0;     // from this step
    double changedAt = 0.0;
    double retryAt[kSteps];  // when a step that proved too slow may be tried again
    double hold[kSteps];     // and how long it waits the next time
    bool failed[kSteps];     // its last try proved too slow

    double Median(int last) const;
    bool Trying(double now) const;  // this step was reached by going up a moment ago
    void Change(int to, double now);
};
