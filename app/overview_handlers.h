#pragma once

namespace convdiag {

class MainWindow;
class ProjectOverviewWindow;

/// The handler of "Project overview": opens an overview of the project named by the base
/// path and project order entries as they stand, for the entity chosen now. An empty
/// entry shows the "Input Needed" warning and opens nothing. The main window's fields are
/// not changed, and the overview does not change them later.
ProjectOverviewWindow* open_project_overview_from_ui(MainWindow& window);

} // namespace convdiag
