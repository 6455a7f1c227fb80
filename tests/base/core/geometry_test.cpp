/*
 * Checks which part of a segment clip_segment keeps inside a box, for segments that cross, touch,
 * follow or miss its edges.
 */
#include "base/core/geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace convdiag {
namespace {

// The expected pair is the start and end of the kept part as fractions of the way from a to b.
// From x -5 to 15 is 20 long, and the box spans 0 to 10, so the part runs from 5/20 to 15/20.
struct ClipCase {
    const char* name;
    PixelPoint a, b;
    std::optional<std::pair<double, double>> expected;
};

TEST(Geometry, ClipSegmentKeepsThePartInsideTheBox) {
    const PixelBox box{0, 0, 10, 10};
    const std::vector<ClipCase> cases = {
        {"crosses the box", {-5, 5}, {15, 5}, std::pair{0.25, 0.75}},
        {"inside", {1, 1}, {2, 2}, std::pair{0.0, 1.0}},
        {"enters only", {5, 5}, {5, 20}, std::pair{0.0, 1.0 / 3}},
        {"passes beside", {-5, -5}, {-1, 20}, std::nullopt},
        {"touches a corner", {10, 10}, {20, 20}, std::pair{0.0, 0.0}},
        {"runs along an edge", {0, -5}, {0, 15}, std::pair{0.25, 0.75}},
        {"a point outside", {11, 5}, {11, 5}, std::nullopt},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = clip_segment(box, c.a, c.b);
        // Stops the test on a mismatch, because the expected pair is dereferenced below whenever t
        // has a value.
        ASSERT_EQ(t.has_value(), c.expected.has_value());
        if (t) {
            EXPECT_DOUBLE_EQ(t->first, c.expected->first);
            EXPECT_DOUBLE_EQ(t->second, c.expected->second);
        }
    }
}

} // namespace
} // namespace convdiag
