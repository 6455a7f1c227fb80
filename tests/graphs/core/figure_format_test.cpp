#include "graphs/core/figure_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace convdiag {
namespace {

struct FormatCase {
    std::string_view path;
    std::string_view ending;
    std::optional<FigureFormat> format;
};

// The export, the report and a figure window's Save all take the format from here, so a
// path the one accepts the others read alike: Windows and POSIX folders, any letter case,
// dots in folder names, and names that only start with a dot.
TEST(FigureFormatTest, TheEndingOfTheFileNameNamesTheFormat) {
    const FormatCase cases[] = {
        {"figure.png", "png", FigureFormat::png},
        {"out/Figure.SVG", "SVG", FigureFormat::svg},
        {"C:\\Users\\me\\report.Pdf", "Pdf", FigureFormat::pdf},
        {"/tmp/points.csv", "csv", FigureFormat::csv},
        {"archive.tar.png", "png", FigureFormat::png},
        {"figure.jpeg", "jpeg", std::nullopt},
        {"figure.pn", "pn", std::nullopt},
        {"figure.pngx", "pngx", std::nullopt},
        {"figure", "", std::nullopt},
        {"figure.", "", std::nullopt},
        {".png", "", std::nullopt},
        {"out/.png", "", std::nullopt},
        {"out.png/figure", "", std::nullopt},
        {"out.png\\figure", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(file_name_ending(c.path), c.ending);
        EXPECT_EQ(figure_format_of(c.path), c.format);
    }
}

} // namespace
} // namespace convdiag
