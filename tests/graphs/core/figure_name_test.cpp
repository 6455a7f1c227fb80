/*
 * Checks the name shown for a figure and the file name made from such words. The first test runs a
 * comparison name through both steps, while the second feeds the file name step with words that
 * Windows would refuse, alter or take for a device.
 */
#include "graphs/core/figure_name.h"

#include <gtest/gtest.h>

#include <string>

namespace convdiag {
namespace {

TEST(FigureName, NamesTheAnalysisTheGraphAndTheEntity) {
    struct Case {
        GraphRequest request;
        std::string name;
    };
    // The last field of the request leads the name when it is filled. Otherwise the part of the
    // path after its last slash or backslash does, and a path with nothing after the last slash is
    // used whole. The force graph is A, the step graph B.
    const Case cases[] = {
        {{"/T/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001", GraphKind::force, "u", "1",
          "NC 101"},
         "NC 101 - Graph #A (u)"},
        {{"/T/a/$001$064.GRF1000001", GraphKind::step, "phi", "2", "BEM 012"},
         "BEM 012 - Graph #B (phi)"},
        // Without a name the file tells the windows apart, in either system's path form.
        {{"/T/NL_0001/$001$064.GRF1000001", GraphKind::force, "u", "1", ""},
         "$001$064.GRF1000001 - Graph #A (u)"},
        {{R"(C:\T\NL_0001\$001$064.grf6000002)", GraphKind::step, "u", "1", ""},
         "$001$064.grf6000002 - Graph #B (u)"},
        {{"typed.grf", GraphKind::force, "u", "1", ""}, "typed.grf - Graph #A (u)"},
        {{"/T/folder/", GraphKind::force, "u", "1", ""}, "/T/folder/ - Graph #A (u)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure_name(c.request), c.name) << c.request.path;
    // The shown name keeps its "#", and the file name drops it.
    EXPECT_EQ(comparison_figure_name("3", "phi"), "Comparison, project 3 - Graph #A (phi)");
    EXPECT_EQ(windows_file_name(comparison_figure_name("1", "u"), ".png"),
              "Comparison, project 1 - Graph A (u).png");
}

TEST(FigureName, FileNamesAreOnesWindowsAccepts) {
    struct Case {
        std::string words;
        std::string ending;
        std::string file;
    };
    // The ending takes 4 of the 255 units, which leaves 251 for the words.
    const std::string long_words(300, 'x');
    // U+1D4A9 takes two UTF-16 code units, four UTF-8 bytes.
    std::string wide_words;
    // 130 characters make 260 units. Of the 251 left beside the ending, 125 characters fill 250,
    // and half a character may not fill the last, so 125 * 4 bytes remain.
    for (int i = 0; i < 130; ++i)
        wide_words += "\xF0\x9D\x92\xA9";
    // Quotes and "#" vanish, other forbidden characters and each byte of broken UTF-8 become "_",
    // and control characters become spaces, with runs of spaces joined. Spaces and dots at the
    // ends go, also after the cut: 250 x and " . y" are cut to 251 units, and the space then left
    // at the end is dropped. A device name is matched in any case and gets its "_" before the
    // first dot or the spaces ahead of it.
    const Case cases[] = {
        {"NC 101 - Graph #A (u)", ".png", "NC 101 - Graph A (u).png"},
        {"Fall \"1\" - Graph #B (phi)", ".svg", "Fall 1 - Graph B (phi).svg"},
        {"a<b>c:d/e\\f|g?h*i", ".png", "a_b_c_d_e_f_g_h_i.png"},
        {"line\none\ttab\x7F"
         "del\xC2\x85"
         "next",
         ".png", "line one tab del next.png"},
        {"two  spaces\r\n", ".png", "two spaces.png"},
        {"  .hidden", ".png", "hidden.png"},
        {"ends in dots. . .", ".png", "ends in dots.png"},
        {"Zatížení ÄÖÜ 荷重", ".pdf", "Zatížení ÄÖÜ 荷重.pdf"},
        {"bad \xFF byte \xE2\x82", ".png", "bad _ byte __.png"},
        {"\xED\xA0\x80 surrogate, \xC0\xAF overlong", ".png", "___ surrogate, __ overlong.png"},
        // Nothing left to name the file by.
        {"", ".png", "figure.png"},
        {"#\"# . ", ".png", "figure.png"},
        // Windows opens the device for these, whatever follows the first dot.
        {"CON", ".png", "CON_.png"},
        {"nul", ".pdf", "nul_.pdf"},
        {"Aux.v2", ".png", "Aux_.v2.png"},
        {"PRN ", ".png", "PRN_.png"},
        {"com1", ".png", "com1_.png"},
        {"LPT9 .x", ".png", "LPT9_ .x.png"},
        {"COM\xC2\xB9", ".png", "COM\xC2\xB9_.png"},
        {"CONOUT$", ".png", "CONOUT$_.png"},
        // Not device names.
        {"CONSOLE", ".png", "CONSOLE.png"},
        {"COM10", ".png", "COM10.png"},
        {"LPT", ".png", "LPT.png"},
        {"NC 101 - CON", ".png", "NC 101 - CON.png"},
        // 255 UTF-16 code units, ending included, cut at a character's end.
        {long_words, ".png", std::string(251, 'x') + ".png"},
        {wide_words, ".png", wide_words.substr(0, 125 * 4) + ".png"},
        {std::string(250, 'x') + " . y", ".png", std::string(250, 'x') + ".png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windows_file_name(c.words, c.ending), c.file) << c.words;
}

} // namespace
} // namespace convdiag
