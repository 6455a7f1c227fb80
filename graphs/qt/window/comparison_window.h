#pragma once

#include "base/qt/live_reads.h"
#include "graphs/core/comparison.h"
#include "graphs/qt/figure/curve_image.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

namespace convdiag {

class FigureWindow;
class Platform;

/// Returns the status line under a comparison: how many analyses, the rows drawn and when
/// they were read, then each file that shows no new curve and why.
QString comparison_status_text(std::size_t analyses, std::size_t rows_drawn, QTime read_at,
                               const std::vector<ComparisonFailure>& failures);

/// What one read of a comparison's files gave, handed from the reading thread to the window.
struct ComparisonUpdate {
    std::optional<FigureDescription> figure;  ///< set when a curve changed
    std::shared_ptr<const PointIndex> points; ///< the rows behind figure's points, when set
    std::vector<CurvePart> curves;            ///< figure's parts for its curves, when set
    std::string verdict;
    std::vector<ComparisonFailure> failures;
    std::size_t analyses = 0; ///< the analyses drawn
    std::size_t rows_drawn = 0;
    QTime read_at;
};

/// Keeps a comparison's figure up to date with its files while the window's "Follow file"
/// toggle is on: every poll_interval_ms the files are read on a worker thread, one read at
/// a time (LiveReads), each only for what it gained (FollowReader); the window only draws. A file
/// that fails keeps its last curve, and the status line says so. Owned by its window.
class ComparisonFollower : public QObject {
    Q_OBJECT

  public:
    ComparisonFollower(FigureWindow& window, std::unique_ptr<ComparisonReading> reading,
                       const ComparisonUpdate& shown);
    ~ComparisonFollower() override;

    bool following() const;

  signals:
    /// A read has finished and its result is shown.
    void read_finished();

  private:
    LiveReads::Read start_read();
    void read_done(const ComparisonUpdate& update);
    void show(const ComparisonUpdate& update);

    FigureWindow& window_;
    std::shared_ptr<ComparisonReading> reading_; ///< shared with a read in flight
    LiveReads* live_ = nullptr;
    /// A read's new figure came while following was off: the next read describes the
    /// figure even when the files did not change since, so it is drawn after all.
    bool drawn_behind_ = false;
};

/// Reads every file of the request and opens one figure window that overlays their Graph
/// #A curves (describe_comparison), with the status and verdict lines, ready to follow the
/// files. The files are read on a worker thread while the windows keep answering
/// (run_off_ui_thread). A file that cannot be read is named in the status line and the
/// others are drawn; throws Error, before any window exists, when none can be read. Returns
/// nothing when the application quit during the reading.
FigureWindow* open_comparison_window(ComparisonRequest request, Platform& platform);

} // namespace convdiag
