/*
 * Feed collects pass times in a ring and moves one step at a time through Change, which restarts
 * the count so that no median mixes two scales.
 */
#include "mkrenderscale.h"

#include <algorithm>

const float MKRenderScaleControl::kScales[kSteps] = {1.0f, 0.8408964f, 0.7071068f, 0.5946036f, 0.5f, 0.4204482f};

namespace {

double Area(int step) {
    const double s = MKRenderScaleControl::kScales[step];
    return s * s;
}

}  // namespace

void MKRenderScaleControl::Reset() {
    count = skipped = step = 0;
    cameUp = false;
    changedAt = -1.0;
    for (int i = 0; i < kSteps; ++i) {
        retryAt[i] = 0.0;
        hold[i] = kHold;
    }
}

double MKRenderScaleControl::Median(int last) const {
    double recent[kWindow];
    const int n = std::min(last, std::min(count, kWindow));
    // count runs on past the window, so the modulo finds the newest entries.
    for (int i = 0; i < n; ++i) recent[i] = times[(count - 1 - i) % kWindow];
    // For an even n this takes the upper middle: the seventh smallest of 12.
    std::nth_element(recent, recent + n / 2, recent + n);
    return recent[n / 2];
}

void MKRenderScaleControl::Change(int to, double now) {
    if (to > step) {
        // Too slow here: tried again after a hold, a longer one when it was
        // reached by going up only a moment ago.
        const bool failedTry = cameUp && now - changedAt < kSettle + 1.0;
        // Doubled before use: a first failed try waits 8 s, not 4.
        if (failedTry) hold[step] = std::min(kHoldMax, hold[step] * 2.0);
        retryAt[step] = now + hold[step];
    }
    cameUp = to < step;
    step = to;
    count = 0;
    skipped = kSkipped;
    changedAt = now;
}

void MKRenderScaleControl::Feed(double now, double passTime) {
    // Negative marks a fresh start, so settling counts from the first pass.
    if (changedAt < 0.0) changedAt = now;
    if (skipped > 0) {
        --skipped;
        return;
    }
    times[count % kWindow] = passTime;
    ++count;
    if (count >= kDownPasses && step + 1 < kSteps && Median(kDownPasses) > kTooSlow) {
        Change(step + 1, now);
        return;
    }
    if (step == 0 || count < kUpPasses || now - changedAt < kSettle) return;
    // From step 1 to 0 the pixels grow 1.414 times: 0.012 s predicts 0.01697 s, just under kRoom.
    const double predicted = Median(kUpPasses) * Area(step - 1) / Area(step);
    if (predicted < kRoom || now >= retryAt[step - 1]) Change(step - 1, now);
}
