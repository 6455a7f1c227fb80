/*
 * Puts fixed, non-empty values straight into a window's widgets and members, so a test can tell
 * whether a later operation cleared, replaced or kept them.
 */
#include "tests/support/window_fields.h"

#include "app/main_window.h"

namespace convdiag {

void fill_derived_fields(MainWindow& w) {
    w.dropdown_menu->addItems({"NL_01", "NL_02"});
    w.dropdown_menu->setCurrentIndex(1);
    w.grf_dropdown->addItems({"$001$064.GRF1000001"});
    w.grf_dropdown->setCurrentIndex(0);
    w.file_path_entry->setText("grf");
    w.log_path_entry->setText("log");
    w.global_log_path_entry->setText("smlog");
    w.current_scia_name = "BEM 012";
    w.scia_name_var->setText("BEM 012");
    // Same names as the dropdown's items, so list and widget agree.
    w.dropdown_values = {"NL_01", "NL_02"};
}

} // namespace convdiag
