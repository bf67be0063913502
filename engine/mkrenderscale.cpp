#include "mkrenderscale.h"

#include <algorithm>

const float MKRenderScaleControl::kScales[kSteps] = {1.0f, 0.8408964f, 0.7071068f, 0.5946036f, 0.5f};

namespace {

// A step down when the recent passes' median is above this, a step up when
// the same passes drawn at the next larger scale would stay below kRoom.
constexpr double kTooSlow = 0.020;
constexpr double kRoom = 0.016;
constexpr int kDownSamples = 8;   // passes measured before a step down
constexpr int kUpSamples = 32;    // and before a step up
constexpr int kSettling = 2;      // passes left out after a change
constexpr double kHold = 2.0;     // seconds at a step before going up
constexpr double kHoldMax = 32.0;

double Area(int step) {
    const double s = MKRenderScaleControl::kScales[step];
    return s * s;
}

}  // namespace

void MKRenderScaleControl::Reset() {
    count = 0;
    step = 0;
    changedAt = 0.0;
    upHold = kHold;
    lastUpAt = -1e9;
}

double MKRenderScaleControl::Median(int last) const {
    double recent[kWindow];
    const int n = std::min(last, std::min(count, kWindow));
    for (int i = 0; i < n; ++i) recent[i] = times[(count - 1 - i) % kWindow];
    std::nth_element(recent, recent + n / 2, recent + n);
    return recent[n / 2];
}

void MKRenderScaleControl::Change(int to, double now) {
    if (to < step) {
        lastUpAt = now;
    } else if (now - lastUpAt < 2.0 * kHold) {
        // Up and straight back down: wait longer before the next try.
        upHold = std::min(kHoldMax, upHold * 2.0);
    }
    step = to;
    count = 0;
    changedAt = now;
}

void MKRenderScaleControl::Feed(double now, double passTime) {
    if (count == 0 && changedAt == 0.0) changedAt = now;
    // The first passes after a change pay for the new target.
    if (now - changedAt >= 0.0 && count < 0) return;
    times[count % kWindow] = passTime;
    ++count;
    if (count < kSettling + kDownSamples) return;
    const double median = Median(kDownSamples);
    if (median > kTooSlow && step + 1 < kSteps) {
        // Down as far as the measurement says is needed, one step at least.
        int to = step + 1;
        while (to + 1 < kSteps && median * Area(to) / Area(step) > kRoom) ++to;
        Change(to, now);
        return;
    }
    if (step == 0 || count < kSettling + kUpSamples || now - changedAt < upHold) return;
    const double wide = Median(kUpSamples);
    if (wide * Area(step - 1) / Area(step) < kRoom) {
        Change(step - 1, now);
        if (now - lastUpAt > kHoldMax) upHold = kHold;
    }
}
