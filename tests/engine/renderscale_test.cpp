// The render scale control fed simulated passes: a machine whose pass time
// grows with the pixels drawn (plus a fixed part, and the cost of stretching
// a scaled frame), under loads that rise and fall.
#include <gtest/gtest.h>

#include <vector>

#include "mkrenderscale.h"

namespace {

using Control = MKRenderScaleControl;

// Pass time at a step: `fixed` plus `perPicture` for every pixel of the
// full picture, plus `stretch` when the frame is scaled.
struct Machine {
    double fixed, perPicture, stretch;
    double PassTime(int step) const {
        const double s = Control::kScales[step];
        return fixed + perPicture * s * s + (step > 0 ? stretch : 0.0);
    }
};

// Runs the control on `machine` for `seconds` of simulated passes (each
// lasting its pass time, at least 1/60 s), noting the step after each.
struct Simulation {
    Control control;
    double now = 0.0;
    std::vector<std::pair<double, int>> steps;  // (time, step) after each pass

    void For(const Machine& machine, double seconds) {
        for (const double end = now + seconds; now < end;) {
            const double pass = machine.PassTime(control.Step());
            now += pass > 1.0 / 60.0 ? pass : 1.0 / 60.0;
            control.Feed(now, pass);
            steps.push_back({now, control.Step()});
        }
    }
    // Step changes from `from` seconds on.
    std::vector<double> ChangesFrom(double from) const {
        std::vector<double> at;
        for (std::size_t i = 1; i < steps.size(); ++i)
            if (steps[i].first >= from && steps[i].second != steps[i - 1].second) at.push_back(steps[i].first);
        return at;
    }
    // The step held for most of the time from `from` on.
    int MostHeldFrom(double from) const {
        double held[Control::kSteps] = {};
        for (std::size_t i = 1; i < steps.size(); ++i)
            if (steps[i].first >= from) held[steps[i - 1].second] += steps[i].first - steps[i - 1].first;
        int best = 0;
        for (int s = 1; s < Control::kSteps; ++s)
            if (held[s] > held[best]) best = s;
        return best;
    }
};

// The highest step (largest scale) whose passes stay within the control's
// limit on `machine`.
int Needed(const Machine& machine) {
    for (int s = 0; s < Control::kSteps; ++s)
        if (machine.PassTime(s) <= Control::kTooSlow) return s;
    return Control::kSteps - 1;
}

TEST(RenderScaleControl, SettlesOnTheLargestScaleThatKeepsTime) {
    const struct {
        const char* what;
        Machine machine;
    } cases[] = {
        {"a fast machine: never scaled", {0.003, 0.004, 0.001}},
        {"just fast enough at full size", {0.006, 0.012, 0.004}},
        {"needs a little less", {0.004, 0.024, 0.003}},
        {"needs far less", {0.004, 0.040, 0.004}},
        {"a large fixed part", {0.010, 0.020, 0.004}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Simulation run;
        run.For(c.machine, 120.0);
        const int needed = Needed(c.machine);
        EXPECT_EQ(run.control.Step(), needed);
        EXPECT_EQ(run.MostHeldFrom(20.0), needed);
        // Settled: the tries of the next larger step (up and straight back
        // down) grow rarer, to one in the last minute at most.
        EXPECT_LE(run.ChangesFrom(60.0).size(), 2u);
        // And the passes of the settled step keep real time.
        EXPECT_LE(c.machine.PassTime(run.control.Step()), Control::kTooSlow);
    }
}

TEST(RenderScaleControl, FollowsALoadThatRisesAndFalls) {
    const Machine light{0.004, 0.008, 0.003}, heavy{0.004, 0.036, 0.004};
    Simulation run;
    run.For(light, 10.0);
    EXPECT_EQ(run.control.Step(), 0);
    EXPECT_TRUE(run.ChangesFrom(0.0).empty());

    const double rise = run.now;
    run.For(heavy, 30.0);
    const int needed = Needed(heavy);
    ASSERT_GT(needed, 1);
    // Down within a few seconds, one step at a time (but for a try of a
    // larger step that goes straight back to where it came from).
    double reached = -1.0;
    int before = 0;  // the step held before the last change up
    for (std::size_t i = 1; i < run.steps.size(); ++i) {
        const int from = run.steps[i - 1].second, to = run.steps[i].second;
        if (to < from) before = from;
        if (to > from + 1) {
            EXPECT_EQ(to, before);
        }
        if (reached < 0.0 && to == needed) reached = run.steps[i].first;
    }
    EXPECT_GT(reached, 0.0);
    EXPECT_LT(reached - rise, 3.0);
    EXPECT_EQ(run.MostHeldFrom(rise + 5.0), needed);

    // Back to full size when the load falls, within the holds it has earned.
    const double fall = run.now;
    run.For(light, 60.0);
    EXPECT_EQ(run.control.Step(), 0);
    double home = -1.0;
    for (const auto& s : run.steps)
        if (s.first > fall && s.second == 0 && home < 0.0) home = s.first;
    EXPECT_LT(home - fall, 20.0);
    EXPECT_TRUE(run.ChangesFrom(home + 0.01).empty());
}

// On a software rasteriser the stretch of a scaled frame can cost more than
// the first step saves: full size keeps time where 0.84 does not. A slow
// start (the first glow sums of a battle being made) that sent the control
// down must not leave it below full size.
TEST(RenderScaleControl, ComesBackToFullSizeWhereTheStretchCostsMoreThanTheFirstStepSaves) {
    const Machine slowStart{0.010, 0.030, 0.004}, machine{0.002, 0.016, 0.008};
    ASSERT_LE(machine.PassTime(0), Control::kTooSlow);
    ASSERT_GT(machine.PassTime(1), Control::kTooSlow);
    Simulation run;
    run.For(slowStart, 2.0);
    ASSERT_GT(run.control.Step(), 1);
    run.For(machine, 60.0);
    EXPECT_EQ(run.control.Step(), 0);
    EXPECT_EQ(run.MostHeldFrom(20.0), 0);
    EXPECT_TRUE(run.ChangesFrom(30.0).empty());
}

TEST(RenderScaleControl, ABriefHitchDoesNotChangeTheScale) {
    const Machine steady{0.004, 0.010, 0.003};
    Simulation run;
    run.For(steady, 5.0);
    // A few slow passes (a hitch of the machine): fewer than half of those
    // the decision looks at.
    for (int i = 0; i < Control::kDownPasses / 2 - 1; ++i) {
        run.now += 0.1;
        run.control.Feed(run.now, 0.1);
    }
    run.For(steady, 5.0);
    EXPECT_TRUE(run.ChangesFrom(0.0).empty());
}

TEST(RenderScaleControl, ResetReturnsToFullSize) {
    Simulation run;
    run.For(Machine{0.004, 0.050, 0.004}, 10.0);
    EXPECT_GT(run.control.Step(), 0);
    run.control.Reset();
    EXPECT_EQ(run.control.Step(), 0);
    EXPECT_EQ(run.control.Scale(), 1.0f);
}

}  // namespace
