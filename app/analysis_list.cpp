#include "app/analysis_list.h"

#include "app/main_window.h"
#include "app/window_operations.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "results/core/analysis_scan.h"

#include <iostream>

namespace convdiag {

void populate_dropdown(MainWindow& window) {
    const AnalysisScanInputs inputs{
        to_utf8(window.version_entry->text()),
        to_utf8(window.project_number_entry->text()),
        to_utf8(window.base_TEMP_entry->text()),
        to_utf8(window.dropdown_analysis_type_menu->currentText()),
    };
    // Flushed line by line, so whoever watches the console sees each step as it happens,
    // also when a modal box stops the program right after.
    const AnalysisScan scan =
        scan_analyses(inputs, [](const std::string& line) { std::cout << line << std::endl; });

    if (scan.values) {
        window.dropdown_values.clear();
        for (const std::string& name : *scan.values)
            window.dropdown_values.append(from_utf8(name));
    }
    if (scan.error) {
        show_error_box(window.platform, *scan.error);
        return;
    }
    window.dropdown_menu->clear();
    window.dropdown_menu->addItems(window.dropdown_values);
    window.dropdown_menu->setCurrentIndex(-1);
}

void on_analysis_type_change(MainWindow& window) {
    reset_ui(window);
    populate_dropdown(window);
}

} // namespace convdiag
