// How a flux condition at a boundary point widens the range the transport keeps.
#include "InflowBounds.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const double inf = std::numeric_limits<double>::infinity();

struct Case
{
    const char* name;
    double given, advective, dispersive, outflow;
    // The expected ends after widening the starting range [0, 1]; an infinite end stands for a
    // range left open on that side.
    double low, high;  // [0, 1] widened
};

// In the first two cases the new end equals given over the inflow, 3.6e-3 / 1e-3 = 3.6 and -2e-3 /
// 1e-3 = -2.
const Case cases[] = {
    {"inlet brings its own concentration", 3.6e-3, 0.0, 0.0, -1e-3, 0.0, 3.6},
    {"inlet below the range", -2e-3, 0.0, 0.0, -1e-3, -2.0, 1.0},
    {"no water in, nothing given", 0.0, 0.0, 0.0, 1e-3, 0.0, 1.0},
    {"no water in, solute given", 1e-3, 0.0, 0.0, 0.0, 0.0, inf},
    {"free outflow", 0.0, 1.0, 0.0, 1e-3, 0.0, 1.0},
    {"water in at the concentration it finds", 0.0, 1.0, 0.0, -1e-3, 0.0, 1.0},
    {"flux into the model", 1e-3, 1.0, 0.0, -1e-3, 0.0, inf},
    {"flux out of the model", -1e-3, 1.0, 0.0, 1e-3, -inf, 1.0},
    {"dispersive weight", 0.0, 0.0, 1.0, -1e-3, -inf, inf},
    {"other advective weight", 0.0, 0.5, 0.0, -1e-3, -inf, inf},
};
}

TEST(InflowBounds, WidenTheRangeByWhatTheConditionLetsIn)
{
    for (const Case& c : cases) {
        // widen changes low and high in place, so each case starts again from [0, 1].
        double low = 0.0, high = 1.0;
        InflowBounds::widen(c.given, c.advective, c.dispersive, c.outflow, low, high);
        EXPECT_DOUBLE_EQ(low, c.low) << c.name;
        EXPECT_DOUBLE_EQ(high, c.high) << c.name;
    }
}
