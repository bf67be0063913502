// The render scale control: picks the fraction of the picture's pixels the
// frame is drawn at from how long the drawn passes take, so that a machine
// too slow to draw every pixel in time still keeps real time.
#pragma once

class MKRenderScaleControl {
public:
    // Render scales, each a step of half an octave of pixels (a factor of
    // 2^(1/4) on each axis) below the one before.
    static constexpr int kSteps = 5;
    static const float kScales[kSteps];

    MKRenderScaleControl() { Reset(); }
    // Back to scale 1, forgetting every measurement.
    void Reset();
    // One drawn pass, presented at `now` (seconds), that took `passTime`
    // seconds from its start to the end of its present.
    void Feed(double now, double passTime);

    int Step() const { return step; }
    float Scale() const { return kScales[step]; }

    // A pass must end within this (the longest step of the frame loop).
    static constexpr double kBudget = 1.0 / 45.0;

private:
    static constexpr int kWindow = 32;
    double times[kWindow];
    int count = 0;  // passes measured at this step since it was taken
    int step = 0;
    double changedAt = 0.0;
    double upHold = 0.0;     // how long after a change before a step up is tried
    double lastUpAt = -1e9;  // when the last step up was taken

    double Median(int last) const;
    void Change(int to, double now);
};
