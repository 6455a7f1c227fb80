/*
 * Checks the rules that turn a base path, project order and analysis type into the names of the
 * result tree, and the reverse rules that recover those parts from a path. It works on text alone:
 * the paths need not exist, and where a separator is passed in, Windows and Linux forms can both
 * be tested on either system. Several tests run a forward and a backward function against each
 * other, so a change to one naming rule usually needs its counterpart changed too.
 */
#include "results/core/result_tree.h"

#include "base/core/error.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace convdiag {
namespace {

TEST(ResultTree, PathsFollowSciaLayoutWithWindowsSeparators) {
    EXPECT_EQ(info_folder("C:\\T", "3", '\\'), "C:\\T\\$003$064.EP_Model_1\\Info");
    // The order is put after a fixed "$00", not padded to a width: "3" gives "$003" and "12" gives
    // "$0012".
    EXPECT_EQ(project_folder("C:\\T", "12", '\\'), "C:\\T\\$0012$064.EP_Model_1");
    // A separator at the end of the base is used as it is, not doubled.
    EXPECT_EQ(project_folder("C:\\T\\", "1", '\\'), "C:\\T\\$001$064.EP_Model_1");
    EXPECT_EQ(an_file_path("C:\\T", "1", "4000002", '\\'),
              "C:\\T\\$001$064.EP_Model_1\\Info\\$001$064.AN4000002");
    // The two logs live at different levels: the LOG file in the analysis folder, the sm_log file
    // one level up in the project folder.
    EXPECT_EQ(log_file_path("C:\\T\\$001$064.EP_Model_1\\NL_01", '\\'),
              "C:\\T\\$001$064.EP_Model_1\\NL_01\\$001$064.LOG");
    EXPECT_EQ(sm_log_file_path("C:\\T\\$001$064.EP_Model_1", '\\'),
              "C:\\T\\$001$064.EP_Model_1\\$001$064.sm_log");
}

TEST(ResultTree, EmptyBaseOrProjectGivesTheTextAsTyped) {
    // An empty base leaves a relative path that starts with the project folder.
    EXPECT_EQ(info_folder("", "1", '\\'), "$001$064.EP_Model_1\\Info");
    // An empty order leaves "$00" directly before "$064". `project_order_of` rejects this name, so
    // it cannot be turned back into an order.
    EXPECT_EQ(project_folder("/tmp", "", '/'), "/tmp/$00$064.EP_Model_1");
    EXPECT_EQ(info_folder("/home/Jiří Novák/TEMP", "2", '/'),
              "/home/Jiří Novák/TEMP/$002$064.EP_Model_1/Info");
}

TEST(ResultTree, ParentPathIsTextBeforeTheLastSeparator) {
    struct Case {
        const char* path;
        char sep;
        const char* parent;
    };
    // With '\\' as separator both slashes split the path, with '/' only that one does. A root
    // keeps its slash, since "C:" without it would mean the current folder of the drive. A run of
    // separators goes as a whole, so "a//b" gives "a" and not "a/".
    for (const Case& c : std::initializer_list<Case>{
             {"C:\\T\\P\\A", '\\', "C:\\T\\P"},
             {"C:\\T/P/A", '\\', "C:\\T/P"},
             {"C:\\A", '\\', "C:\\"},
             {"/a/b", '/', "/a"},
             {"/a", '/', "/"},
             {"a", '/', ""},
             {"a//b", '/', "a"},
         })
        EXPECT_EQ(parent_path(c.path, c.sep), c.parent) << c.path;
}

TEST(ResultTree, AnalysisTypesMapToIdDigitsAndPrefixes) {
    // The "$001" in a file name is a fixed text, not the project order: `an_prefix` gets nothing
    // but the type. The digit after "AN" stands for the type, 4, 1 or 6.
    EXPECT_EQ(an_prefix(*analysis_type_from_text("Nonlinear stability - initial state")),
              "$001$064.AN4");
    EXPECT_EQ(an_prefix(*analysis_type_from_text("Nonlinear analysis")), "$001$064.AN1");
    EXPECT_EQ(
        an_prefix(*analysis_type_from_text("Initial global geometrical imperfection analysis")),
        "$001$064.AN6");
    // The text must match exactly, in case and without surrounding blanks.
    // `analysis_type_from_option` is the more lenient way in.
    EXPECT_FALSE(analysis_type_from_text("nonlinear analysis"));
    EXPECT_FALSE(analysis_type_from_text(" Nonlinear analysis"));
    // Ties the length constant to the prefix: "$001$064.AN1" has 12 characters, and the six
    // remaining digits of the id make 18.
    EXPECT_EQ(an_prefix(AnalysisType::nonlinear_analysis).size() + 6, an_name_length);
}

TEST(ResultTree, GraphFileNamesInAnyCase) {
    EXPECT_TRUE(is_grf_name("$001$064.GRF1000009"));
    EXPECT_TRUE(is_grf_name("$001$064.grf1000009"));
    // A name without an id still counts as a graph file name; `grf_analysis_id` then gives an
    // empty text.
    EXPECT_TRUE(is_grf_name("$001$064.Grf"));
    EXPECT_FALSE(is_grf_name("$001$064.LOG"));
    EXPECT_FALSE(is_grf_name("$002$064.GRF1000009"));
    // The prefix has to stand at the very start of the name.
    EXPECT_FALSE(is_grf_name("x$001$064.GRF1000009"));
    EXPECT_EQ(grf_analysis_id("$001$064.grf1000009"), "1000009");
    EXPECT_EQ(grf_analysis_id("$001$064.GRF"), "");
    // Every occurrence of the prefix is taken out, in either case, not just the leading one. What
    // remains here is "6" and "1", joined to "61".
    EXPECT_EQ(grf_analysis_id("$001$064.GRF6$001$064.grf1"), "61");
}

TEST(ResultTree, TheTypeOfAGraphFileIsTheDigitOfItsAnalysisId) {
    struct Case {
        std::string_view path;
        char separator;
        std::optional<AnalysisType> type;
    };
    // The last part of the path alone decides. No type comes from an unknown digit (2), a missing
    // id, an AN file, a prefix that is not at the start, or a path ending in a separator, whose
    // file name is empty.
    const Case cases[] = {
        {"/T/$001$064.EP_Model_1/NL_0001/$001$064.GRF4000001", '/',
         AnalysisType::nonlinear_stability_initial_state},
        {"C:\\T\\$001$064.EP_Model_1\\NL_0001\\$001$064.grf1000002", '\\',
         AnalysisType::nonlinear_analysis},
        {"C:/T/$001$064.EP_Model_1/$001$064.GRF6000001", '\\', AnalysisType::initial_imperfection},
        {"$001$064.GRF6000001", '/', AnalysisType::initial_imperfection},
        {"/T/$001$064.GRF2000001", '/', std::nullopt},
        {"/T/$001$064.GRF", '/', std::nullopt},
        {"/T/$001$064.AN4000001", '/', std::nullopt},
        {"/T/copy of $001$064.GRF4000001", '/', std::nullopt},
        {"/T/$001$064.GRF4000001/", '/', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(analysis_type_of_file(c.path, c.separator), c.type);
    }
}

// For order "12" the first loop builds "/T/$0012$064.EP_Model_1/Info", drops "/Info" through
// `parent_path` and the three characters "/T/" through `substr`, and must get "12" back from the
// rest.
TEST(ResultTree, ProjectFolderNamesGiveBackTheirOrder) {
    // The inverse of project_folder, for a file whose project the user did not name.
    for (const std::string order : {"1", "2", "12"})
        EXPECT_EQ(project_order_of(parent_path(info_folder("/T", order, '/'), '/').substr(3)),
                  order);
    // Rejected in turn: no order, an order that is not all digits, another model number, an
    // analysis folder and an empty name.
    for (const std::string_view name :
         {"$00$064.EP_Model_1", "$00x$064.EP_Model_1", "$001$064.EP_Model_2", "NL_0001", ""})
        EXPECT_EQ(project_order_of(name), std::nullopt) << name;
    EXPECT_EQ(an_analysis_id("$001$064.AN4000001"), "4000001");
    EXPECT_EQ(an_analysis_id("$001$064.AN"), "");
}

TEST(ResultTree, VersionIsTheFirstFourCharactersNotBytes) {
    EXPECT_EQ(version_from_entry("26.0"), "26.0");
    // "25.10" is cut to "25.1", so both entries lead to the same registry key.
    EXPECT_EQ(version_from_entry("25.10"), "25.1");
    EXPECT_EQ(version_from_entry("2"), "2");
    EXPECT_EQ(version_from_entry(""), "");
    // The text takes 8 bytes and its first four characters take 6. A cut after four bytes would
    // split the second "ř" and leave invalid UTF-8.
    EXPECT_EQ(version_from_entry("ř2ř4ř"), "ř2ř4");
    // Each of these takes four bytes in UTF-8 and two units in UTF-16, so counting either of those
    // would keep too few.
    EXPECT_EQ(version_from_entry("😀😀😀😀😀"), "😀😀😀😀");
    EXPECT_EQ(registry_key_for_version("25.1"), "Software\\SCIA\\Esa\\25.1\\Admin\\Dir");
}

TEST(ResultTree, AnalysisTypeOptionsNameTheTypesShortOrAsTheDropDownShowsThem) {
    using T = AnalysisType;
    struct Case {
        const char* value;
        std::optional<T> type;
    };
    // Two rules meet here: a short name matches in any case, while the full text may have blanks
    // around it but must keep its case. Anything else, the empty text included, gives no type.
    for (const Case& c : std::initializer_list<Case>{
             {"stability", T::nonlinear_stability_initial_state},
             {"Nonlinear", T::nonlinear_analysis},
             {"IMPERFECTION", T::initial_imperfection},
             {"Nonlinear stability - initial state", T::nonlinear_stability_initial_state},
             {" Initial global geometrical imperfection analysis ", T::initial_imperfection},
             {"nonlinear analysis", std::nullopt}, // the drop-down's text keeps its case
             {"linear", std::nullopt},
             {"all", std::nullopt},
             {"", std::nullopt},
         })
        EXPECT_EQ(analysis_type_from_option(c.value), c.type) << c.value;
    // Each short name leads back to its type.
    for (const T type :
         {T::nonlinear_stability_initial_state, T::nonlinear_analysis, T::initial_imperfection})
        EXPECT_EQ(analysis_type_from_option(analysis_type_option(type)), type);
}

TEST(ResultTree, AFilePathNamesItsProjectOrderTwoFoldersUp) {
    struct Case {
        const char* path;
        char sep;
        const char* name;
        std::optional<std::string> order;
    };
    // The order comes from the folder two levels above the file, whatever the file is called: the
    // first case gives "2" although the file name holds "$001". An sm_log file lies directly in
    // the project folder, so two levels up is "/T" and no order is found.
    for (const Case& c : std::initializer_list<Case>{
             {"/T/$002$064.EP_Model_1/NL_0001/$001$064.GRF1000001", '/', "$001$064.GRF1000001",
              "2"},
             {"C:\\T\\$0012$064.EP_Model_1\\NL_0001\\$001$064.grf1", '\\', "$001$064.grf1", "12"},
             // Windows takes both slashes.
             {"C:/T/$003$064.EP_Model_1/NL_0001/x.grf", '\\', "x.grf", "3"},
             {"/T/$002$064.EP_Model_1/$001$064.sm_log", '/', "$001$064.sm_log", std::nullopt},
             {"/home/me/graphs/run.grf", '/', "run.grf", std::nullopt},
             {"run.grf", '/', "run.grf", std::nullopt},
             // On Linux a backslash is part of a name.
             {"/T/a\\$002$064.EP_Model_1\\NL\\g", '/', "a\\$002$064.EP_Model_1\\NL\\g",
              std::nullopt},
         }) {
        EXPECT_EQ(file_name_of(c.path, c.sep), c.name) << c.path;
        EXPECT_EQ(project_order_of_file(c.path, c.sep), c.order) << c.path;
    }
}

// The place of a graph data file is what the window's fields would hold to reach it, on
// either system's form of the path.
TEST(ResultTree, AGraphFileNamesItsPlaceInTheTree) {
    using T = AnalysisType;
    struct Case {
        std::string_view path;
        char sep;
        std::optional<GraphFilePlace> place;
    };
    // A place needs a graph file name with a known type digit, an analysis folder and a valid
    // project folder above it. The parts must also join back to the very same path, so a doubled
    // or mixed separator gives no place, though `project_order_of_file` accepts mixed slashes.
    const std::vector<Case> cases{
        {"/t/TEMP/$001$064.EP_Model_1/NL_0001/$001$064.GRF1000001", '/',
         GraphFilePlace{"/t/TEMP", "1", T::nonlinear_analysis, "NL_0001", "$001$064.GRF1000001"}},
        {"C:\\T\\$0012$064.EP_Model_1\\STAB_IS_0001\\$001$064.GRF4000003", '\\',
         GraphFilePlace{"C:\\T", "12", T::nonlinear_stability_initial_state, "STAB_IS_0001",
                        "$001$064.GRF4000003"}},
        // A lower-case name is listed as it is written.
        {"/t/$001$064.EP_Model_1/GLOB_IMP_0001/$001$064.grf6000002", '/',
         GraphFilePlace{"/t", "1", T::initial_imperfection, "GLOB_IMP_0001",
                        "$001$064.grf6000002"}},
        // A project folder at the root of a drive or of the file system.
        {"/$002$064.EP_Model_1/NL_0001/$001$064.GRF1000001", '/',
         GraphFilePlace{"/", "2", T::nonlinear_analysis, "NL_0001", "$001$064.GRF1000001"}},
        {"/t/$001$064.EP_Model_1/NL_0001/$001$064.GRF9000001", '/', std::nullopt}, // no type
        {"/t/$001$064.EP_Model_1/NL_0001/$001$064.LOG", '/', std::nullopt},
        {"/t/$001$064.EP_Model_1/$001$064.GRF1000001", '/', std::nullopt},
        {"/t/runs/NL_0001/$001$064.GRF1000001", '/', std::nullopt},
        {"/t/$00x$064.EP_Model_1/NL_0001/$001$064.GRF1000001", '/', std::nullopt},
        // Joined again, these would not give the path back.
        {"/t/$001$064.EP_Model_1/NL_0001//$001$064.GRF1000001", '/', std::nullopt},
        {"C:\\T\\$001$064.EP_Model_1/NL_0001\\$001$064.GRF1000001", '\\', std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<GraphFilePlace> place = graph_file_place(c.path, c.sep);
        // Has to be fatal: the comparisons below dereference both optionals, and after this line
        // either both hold a place or neither does.
        ASSERT_EQ(place.has_value(), c.place.has_value()) << c.path;
        if (!place)
            continue;
        EXPECT_EQ(place->base, c.place->base) << c.path;
        EXPECT_EQ(place->project_order, c.place->project_order) << c.path;
        EXPECT_EQ(place->type, c.place->type) << c.path;
        EXPECT_EQ(place->folder_name, c.place->folder_name) << c.path;
        EXPECT_EQ(place->grf_name, c.place->grf_name) << c.path;
    }
}

TEST(ResultTree, TheRegistryValueIsTheBasePathAsStored) {
    using O = RegistryRead::Outcome;
    // Environment variables are left unexpanded at this step.
    EXPECT_EQ(base_path_from_registry({O::value, "%USERPROFILE%\\Temp"}), "%USERPROFILE%\\Temp");
    EXPECT_EQ(base_path_from_registry({O::value, ""}), "");
    // A missing value gives no path at all, which differs from a value that is stored but empty.
    EXPECT_EQ(base_path_from_registry({O::not_found, ""}), std::nullopt);
    try {
        // A failed read is thrown, with the system's text as the whole message, so it cannot be
        // mistaken for a missing value.
        base_path_from_registry({O::failure, "Access is denied."});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Access is denied.");
    }
}

} // namespace
} // namespace convdiag
