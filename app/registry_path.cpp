#include "app/registry_path.h"

#include "app/main_window.h"
#include "app/texts.h"
#include "base/core/texts.h"
#include "base/qt/platform.h"
#include "base/qt/qt_text.h"
#include "results/core/result_tree.h"

namespace convdiag {

QString get_registry_path(MainWindow& window) {
    Platform& platform = window.platform;
    try {
        const std::string version = version_from_entry(to_utf8(window.version_entry->text()));
        // As stored: a value such as %USERPROFILE%\Temp stays unexpanded. Denied access or
        // a value of the wrong type throws: the user is told why, and the path in the entry,
        // possibly typed by hand, stays.
        const std::optional<std::string> found = base_path_from_registry(platform.read_registry(
            registry_key_for_version(version), std::string(registry_value_name)));
        QString path;
        if (found) {
            path = from_utf8(*found);
        } else {
            const std::string question = std::string(texts::registry_not_found_before_version) +
                                         version +
                                         std::string(texts::registry_not_found_after_version);
            if (platform.ask_yes_no(from_utf8(texts::registry_not_found_title),
                                    from_utf8(question)))
                path = platform.pick_directory(from_utf8(texts::select_base_directory_title))
                           .value_or(QString());
        }
        // setText sends no key event, so the fields derived from the old path stay.
        window.base_TEMP_entry->setText(path);
        return path;
    } catch (const std::exception& e) {
        show_error_box(platform, e.what());
        return {};
    }
}

} // namespace convdiag
