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
    count = skipped = step = cameFrom = 0;
    cameUp = false;
    changedAt = -1.0;
    for (int i = 0; i < kSteps; ++i) {
        retryAt[i] = 0.0;
        hold[i] = kHold;
        failed[i] = false;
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

bool MKRenderScaleControl::Trying(double now) const { return cameUp && now - changedAt < kSettle + 1.0; }

void MKRenderScaleControl::Change(int to, double now) {
    if (to > step) {
        // Too slow here: tried again after a hold, a longer one when it was
        // reached by going up only a moment ago.
        if (Trying(now)) {
            hold[step] = std::min(kHoldMax, hold[step] * 2.0);
            failed[step] = true;
        }
        retryAt[step] = now + hold[step];
    }
    cameUp = to < step;
    if (cameUp) cameFrom = step;
    step = to;
    count = 0;
    skipped = kSkipped;
    changedAt = now;
}

void MKRenderScaleControl::Feed(double now, double passTime) {
    if (changedAt < 0.0) changedAt = now;
    if (skipped > 0) {
        --skipped;
        return;
    }
    times[count % kWindow] = passTime;
    ++count;
    // A try is judged on more passes, unless it is far too slow: the first
    // passes at a new scale also make the glow sums for its pixels.
    const bool trying = Trying(now);
    const bool slow = (count >= kDownPasses && Median(kDownPasses) > (trying ? kTooSlow * 1.5 : kTooSlow)) ||
                      (trying && count >= kUpPasses && Median(kUpPasses) > kTooSlow);
    if (slow && step + 1 < kSteps) {
        // A try that proves too slow goes straight back to where it came from.
        Change(trying ? cameFrom : step + 1, now);
        return;
    }
    if (cameUp && !trying) failed[step] = false;  // the step holds
    if (step == 0 || count < kUpPasses || now - changedAt < kSettle) return;
    const double predicted = Median(kUpPasses) * Area(step - 1) / Area(step);
    if (predicted < kRoom) {
        Change(step - 1, now);
        return;
    }
    // Once the next larger step has failed its try, scale 1 itself is tried
    // (once, until it holds), which is spared the stretch.
    const int target = step > 1 && failed[step - 1] && !failed[0] ? 0 : step - 1;
    if (now >= retryAt[target]) Change(target, now);
}
