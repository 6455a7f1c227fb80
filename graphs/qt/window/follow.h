#pragma once

#include "base/core/files.h"
#include "base/qt/live_reads.h"
#include "graphs/core/figure_growth.h"
#include "graphs/core/graph_reading.h"
#include "graphs/qt/figure/curve_image.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace convdiag {

class FigureWindow;

/// Returns the status line under a figure: the rows drawn and when they were read, and
/// after a failed read, when it failed and why ("412 rows · read 14:07:31"), and what the
/// reading left out.
QString follow_status_text(std::size_t rows_drawn, QTime read_at, const QString& failure = {},
                           QTime failed_at = {}, const QString& warning = {});

/// What one read of a followed file gave, handed from the reading thread to the window.
struct FollowUpdate {
    std::optional<GraphDescription> figure;   ///< set when there is something new to draw
    FigureGrowth growth;                      ///< of figure, when set
    std::shared_ptr<const PointIndex> points; ///< the rows behind figure's points, when set
    std::vector<CurvePart> curves;            ///< figure's parts for its curves, when set
    QString failure;                          ///< the description of a failed read, or empty
    QTime read_at;
};

/// Keeps a figure window's graph up to date with its file while the window's "Follow
/// file" toggle is on. A change is noticed by a file-system watcher and, because watchers
/// miss appends on some systems and let go of a replaced file, by a look at the file's
/// size and time every poll_interval_ms as well. Reads are incremental; reading and
/// describing the figure run on a worker thread, one read at a time (LiveReads, the one
/// road of the live views), so that a large file never holds up the windows; the window
/// only draws the result. Reads come no closer than 200 ms, and after a drawing leave the
/// UI thread free twice as long as it took. Owned by its window: closing the window ends
/// the watching.
class FigureFollower : public QObject {
    Q_OBJECT

  public:
    /// Follows `graph` for `window`, which shows `shown`, described from the graph's
    /// first read at `read_at`. Following starts off.
    FigureFollower(FigureWindow& window, std::unique_ptr<GraphReading> graph,
                   const GraphDescription& shown, QTime read_at);
    ~FigureFollower() override;

    bool following() const { return following_; }

    /// Returns the paths being watched (empty while not following).
    QStringList watched_paths() const;

  signals:
    /// A read has finished and its result is shown (or dropped, when following ended).
    void read_finished();

  private:
    void set_following(bool on);
    FileStamp file_state() const;
    void poll();
    void file_changed();
    void read_when_allowed();
    LiveReads::Read start_read();
    void read_done(const FollowUpdate& update);
    void show(const FollowUpdate& update);
    void watch();

    FigureWindow& window_;
    std::shared_ptr<GraphReading> graph_; ///< shared with a read in flight
    std::shared_ptr<FigureLineage> lineage_ = std::make_shared<FigureLineage>(); ///< likewise
    QString path_;
    bool following_ = false;
    bool drawn_behind_ = false; ///< a read's figure was dropped; draw at the next read
    FileStamp seen_;
    QString warning_; ///< what the last reading left out, shown in the status line
    int polls_since_read_ = 0;
    QElapsedTimer since_read_;
    QElapsedTimer drawing_; ///< from handing a figure to the window until it is drawn
    qint64 drawing_ms_ = 0;
    QElapsedTimer since_drawn_;
    std::size_t rows_drawn_ = 0;
    QTime read_at_;
    QFileSystemWatcher* watcher_ = nullptr;
    LiveReads* live_ = nullptr;
    QTimer* read_timer_ = nullptr; ///< holds a read back to the least interval between reads
};

} // namespace convdiag
