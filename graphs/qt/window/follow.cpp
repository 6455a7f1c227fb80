/*
 * Keeps a figure in step with a file that is still being written. A watcher signal or a poll that
 * finds a new file stamp reports a change to LiveReads, which calls back to have the read timed
 * and then asks for the job to run. That job reads and describes on a worker thread and hands one
 * FollowUpdate back to the window's side, where it is drawn or, if following has ended, dropped.
 * The graph and its lineage are shared with the running job, while the other members stay with the
 * follower.
 */
#include "graphs/qt/window/follow.h"

#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/core/follow_policy.h"
#include "graphs/qt/figure/texts.h"
#include "graphs/qt/window/figure_window.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace convdiag {

namespace {

/// Reads the file and describes the figure on a worker thread; `graph` is not touched by
/// anything else until the result is handed over.
FollowUpdate read_and_describe(GraphReading& graph, FigureLineage& lineage, bool describe_anyway) {
    FollowUpdate update;
    try {
        const FollowRead what = graph.read();
        // With nothing new and no figure owed, `figure` stays empty, and show() then only rewrites
        // the status line with the time of the last drawn read.
        if (what != FollowRead::unchanged || describe_anyway) {
            update.figure = graph.describe();
            update.growth = lineage.take(update.figure->figure);
            update.points = graph.point_index();
            update.curves = curve_parts(update.figure->figure);
        }
    } catch (const std::exception& e) {
        // The error travels as text in the update, so a failed read reaches the status line by the
        // same route as a good one.
        update.failure = QString::fromUtf8(e.what());
    }
    update.read_at = QTime::currentTime();
    return update;
}

} // namespace

QString follow_status_text(std::size_t rows_drawn, QTime read_at, const QString& failure,
                           QTime failed_at, const QString& warning) {
    const QString time_format = from_utf8(texts::follow_time_format);
    // Only exactly 1 takes the singular text; 0 rows takes the plural like 412 does.
    QString text = QString::number(rows_drawn) +
                   from_utf8(rows_drawn == 1 ? texts::follow_one_row : texts::follow_rows);
    text += from_utf8(texts::follow_read) + read_at.toString(time_format);
    if (!failure.isEmpty())
        text += from_utf8(texts::follow_read_at) + failed_at.toString(time_format) +
                from_utf8(texts::follow_failed) + failure;
    if (!warning.isEmpty())
        text += from_utf8(texts::follow_separator) + warning;
    return text;
}

// `path_` is taken from `graph_`, not from the parameter, which has been moved from by then; this
// needs `graph_` to stay declared before `path_`.
FigureFollower::FigureFollower(FigureWindow& window, std::unique_ptr<GraphReading> graph,
                               const GraphDescription& shown, QTime read_at)
    : QObject(&window), window_(window), graph_(std::move(graph)),
      path_(from_utf8(graph_->request().path)), rows_drawn_(shown.rows_drawn), read_at_(read_at) {
    watcher_ = new QFileSystemWatcher(this);
    live_ = new LiveReads([this] { return start_read(); }, this);
    // A change seen while no read is in flight waits for the least interval between reads,
    // and after a drawing for twice its time.
    live_->set_change_handler([this] { read_when_allowed(); });
    read_timer_ = new QTimer(this);
    read_timer_->setSingleShot(true);
    since_read_.start();

    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FigureFollower::file_changed);
    connect(live_, &LiveReads::polled, this, &FigureFollower::poll);
    connect(read_timer_, &QTimer::timeout, live_, &LiveReads::read_now);
    connect(window.follow_action(), &QAction::toggled, this, &FigureFollower::set_following);
    // The plot also replots for reasons other than a new figure. `drawing_` is valid only from
    // show() until the next replot, so just that one is timed.
    connect(window.plot(), &QCustomPlot::afterReplot, this, [this] {
        if (drawing_.isValid()) {
            drawing_ms_ = drawing_.elapsed();
            drawing_.invalidate();
            since_drawn_.start();
        }
    });

    warning_ = from_utf8(shown.warning);
    window.set_status(follow_status_text(rows_drawn_, read_at_, {}, {}, warning_));
    window.set_verdict(from_utf8(shown.verdict));
}

FigureFollower::~FigureFollower() = default;

QStringList FigureFollower::watched_paths() const {
    return watcher_->files();
}

void FigureFollower::set_following(bool on) {
    if (on == following_)
        return;
    following_ = on;
    // A read already running is not stopped here; read_done() finds `following_` false and does
    // not draw its result. Stopping the timer keeps a postponed read from starting after the
    // switch.
    if (!on) {
        live_->set_polling(false);
        read_timer_->stop();
        live_->drop_pending();
        // Qt prints a warning when removePaths() gets an empty list.
        if (!watcher_->files().isEmpty())
            watcher_->removePaths(watcher_->files());
        return;
    }
    watch();
    seen_ = file_state();
    live_->set_polling(true);
    // Whatever the analysis wrote since the figure was drawn.
    file_changed();
}

void FigureFollower::watch() {
    // A watcher lets go of a file that was deleted or replaced; take the new one up.
    if (watcher_->files().isEmpty() && QFileInfo::exists(path_))
        watcher_->addPath(path_);
}

FileStamp FigureFollower::file_state() const {
    return file_stamp(graph_->request().path);
}

void FigureFollower::poll() {
    watch();
    const FileStamp now = file_state();
    // `seen_` is left alone here, so a difference is reported at each poll until a read starts.
    // The counter grows only on polls that find the same stamp, and start_read() sets it back to
    // 0.
    if (now != seen_ || poll_forces_read(++polls_since_read_))
        file_changed();
}

void FigureFollower::file_changed() {
    if (following_)
        live_->changed();
}

void FigureFollower::read_when_allowed() {
    // The waiting read will pick up this change too. Restarting the timer instead would push the
    // read back again and again while a file grows steadily.
    if (read_timer_->isActive())
        return;
    // Until a first drawing has been timed, `since_drawn_` is invalid and only the time since the
    // last read is passed.
    const qint64 wait = follow_read_delay_ms(
        since_read_.elapsed(),
        since_drawn_.isValid() ? std::optional<std::int64_t>(since_drawn_.elapsed()) : std::nullopt,
        drawing_ms_);
    if (wait > 0)
        read_timer_->start(static_cast<int>(wait));
    else
        live_->read_now();
}

LiveReads::Read FigureFollower::start_read() {
    polls_since_read_ = 0;
    // The stamp is taken before the file is read: rows appended during the read make the next poll
    // see a difference, where a stamp taken afterwards could hide them.
    seen_ = file_state();
    since_read_.restart();
    // The job holds its own shares of graph and lineage and a copy of the flag, so the worker
    // reads no member; `this` is used only in the hand-over.
    return [this, graph = graph_, lineage = lineage_, describe_anyway = drawn_behind_] {
        // Handed over whole, never copied: a large figure's description would be copied
        // on the UI thread.
        auto update = std::make_shared<const FollowUpdate>(
            read_and_describe(*graph, *lineage, describe_anyway));
        return LiveReads::HandOver([this, update] { read_done(*update); });
    };
}

void FigureFollower::read_done(const FollowUpdate& update) {
    if (following_) {
        show(update);
    } else if (update.figure) {
        // The graph has already taken these rows in, so the next read may report no change; the
        // flag makes it describe the figure all the same.
        drawn_behind_ = true;
    }
    emit read_finished();
}

void FigureFollower::show(const FollowUpdate& update) {
    // Returning here leaves `drawn_behind_` set, so a figure still owed is drawn by a later read
    // that succeeds.
    if (!update.failure.isEmpty()) {
        // The figure stays as last drawn; the status says what it shows and what failed.
        window_.set_status(
            follow_status_text(rows_drawn_, read_at_, update.failure, update.read_at, warning_));
        return;
    }
    if (update.figure) {
        // Started before the hand-over, so the measured time includes the window's work in
        // set_figure().
        drawing_.start();
        window_.set_figure(update.figure->figure, &update.growth, update.curves);
        window_.set_point_index(update.points);
        window_.set_verdict(from_utf8(update.figure->verdict));
        rows_drawn_ = update.figure->rows_drawn;
        warning_ = from_utf8(update.figure->warning);
        read_at_ = update.read_at;
        drawn_behind_ = false;
    }
    window_.set_status(follow_status_text(rows_drawn_, read_at_, {}, {}, warning_));
}

} // namespace convdiag
