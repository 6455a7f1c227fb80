#include "cli/report_pdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace convdiag {
namespace {

TEST(ReportPdf, ANumberKeepsItsPercentSign) {
    const QChar nbsp(0x00a0);
    EXPECT_EQ(unbroken_percent("40 steps between 85 % and 87.5 %."),
              QString("40 steps between 85") + nbsp + "% and 87.5" + nbsp + "%.");
    EXPECT_EQ(unbroken_percent("refined at 85-87.5 %"), QString("refined at 85-87.5") + nbsp + "%");
    // Only a number's sign: other spaces still break.
    EXPECT_EQ(unbroken_percent("up to % of"), "up to % of");
}

TEST(ReportPdf, TheLastColumnStaysInsideTheTable) {
    struct Case {
        std::vector<double> wanted;
        std::vector<double> fitted;
    };
    const std::vector<bool> fixed{false, false, true, false};
    // A table 100 wide whose last column needs at least 20; the third column is fixed.
    for (const Case& c : {
             Case{{10, 20, 30, 0}, {10, 20, 30, 40}},      // room to spare
             Case{{30, 30, 30, 0}, {25, 25, 30, 20}},      // 10 over, shared alike
             Case{{60, 20, 30, 99}, {37.5, 12.5, 30, 20}}, // 30 over, in proportion
             Case{{40, 40, 90, 0}, {0, 0, 90, 10}},        // the fixed column alone is too wide
         }) {
        const std::vector<double> fitted = fit_table_widths(c.wanted, fixed, 100, 0.2);
        ASSERT_EQ(fitted.size(), c.fitted.size());
        for (std::size_t i = 0; i < fitted.size(); ++i)
            EXPECT_NEAR(fitted[i], c.fitted[i], 1e-9) << i;
    }
}

} // namespace
} // namespace convdiag
