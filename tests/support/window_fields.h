#pragma once

namespace convdiag {

class MainWindow;

/// Puts something in every field derived from the inputs (the analysis and graph-file
/// lists, the three path entries, the analysis name), which the operations may empty,
/// change or keep.
void fill_derived_fields(MainWindow& w);

} // namespace convdiag
