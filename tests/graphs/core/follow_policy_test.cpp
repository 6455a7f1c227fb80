/*
 * Checks the timing rules for following a file: how long the next read must wait, and after how
 * many quiet polls one is forced.
 */
#include "graphs/core/follow_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace convdiag {
namespace {

TEST(FollowPolicy, ReadsWaitForTheIntervalAndTwiceTheLastDrawing) {
    struct Case {
        const char* name;
        std::int64_t since_read;
        std::optional<std::int64_t> since_drawn;
        std::int64_t drawing;
        std::int64_t expected;
    };
    // The result is the larger of 200 - since_read and 2 * drawing - since_drawn. For the long
    // drawing these are -50 and 600 - 100 = 500. Zero or less means the read is due.
    const std::vector<Case> cases = {
        {"just read, nothing drawn", 0, std::nullopt, 0, 200},
        {"within the interval", 50, std::nullopt, 0, 150},
        {"after the interval", 250, std::nullopt, 0, -50},
        {"a long drawing holds it back", 250, 100, 300, 500},
        {"a drawing long past", 50, 1000, 10, 150},
        {"a quiet spell reads at once", 5000, 4000, 300, -3400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(follow_read_delay_ms(c.since_read, c.since_drawn, c.drawing), c.expected);
    }
}

// The count is a threshold, not a multiple: 5 forces a read as 4 does.
TEST(FollowPolicy, EveryFourthQuietPollReads) {
    EXPECT_FALSE(poll_forces_read(1));
    EXPECT_FALSE(poll_forces_read(3));
    EXPECT_TRUE(poll_forces_read(4));
    EXPECT_TRUE(poll_forces_read(5));
}

} // namespace
} // namespace convdiag
