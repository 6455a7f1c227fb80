/*
 * Keeps a drawn figure in step with its file by passing signs of a change through one gate,
 * file_changed. The watcher's signal, the poll and switching the toggle on lead there, and it
 * ignores the sign, notes it for later, arms a timer or starts a read. start_read sends the work
 * to a worker, read_done takes the result back on the UI thread, and show draws it. The flags and
 * timers belong to the UI thread; the worker gets shared pointers and a copied flag.
 */
#include "graphs/qt/follow.h"

#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/core/follow_policy.h"
#include "graphs/qt/figure_window.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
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
        // describe_anyway makes up for a figure dropped while following was off: the graph has
        // already taken in those rows, so this read may find the file unchanged although the
        // window is behind.
        if (what != FollowRead::unchanged || describe_anyway) {
            update.figure = graph.describe();
            update.growth = lineage.take(update.figure->figure);
        }
    } catch (const std::exception& e) {
        update.failure = QString::fromUtf8(e.what());
    }
    update.read_at = QTime::currentTime();
    return update;
}

} // namespace

QString follow_status_text(std::size_t rows_drawn, QTime read_at, const QString& failure,
                           QTime failed_at, const QString& warning) {
    QString text = QString::number(rows_drawn) + (rows_drawn == 1 ? " row" : " rows");
    text += QStringLiteral(" · read ") + read_at.toString(QStringLiteral("HH:mm:ss"));
    // With 412 rows read at 14:07:31 and a failure at 14:07:41, the text runs "412 rows · read
    // 14:07:31 · read at 14:07:41 failed: " and then the reason.
    if (!failure.isEmpty())
        text += QStringLiteral(" · read at ") + failed_at.toString(QStringLiteral("HH:mm:ss")) +
                QStringLiteral(" failed: ") + failure;
    if (!warning.isEmpty())
        text += QStringLiteral(" · ") + warning;
    return text;
}

// path_ is taken from graph_ because the parameter is empty once moved from; this relies on graph_
// being declared before path_.
FigureFollower::FigureFollower(FigureWindow& window, std::unique_ptr<GraphReading> graph,
                               const GraphDescription& shown, QTime read_at)
    : QObject(&window), window_(window), graph_(std::move(graph)),
      path_(from_utf8(graph_->request().path)), rows_drawn_(shown.rows_drawn), read_at_(read_at) {
    watcher_ = new QFileSystemWatcher(this);
    poll_timer_ = new QTimer(this);
    poll_timer_->setInterval(poll_interval_ms);
    read_timer_ = new QTimer(this);
    read_timer_->setSingleShot(true);
    reading_watcher_ = new QFutureWatcher<FollowUpdate>(this);
    since_read_.start();

    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FigureFollower::file_changed);
    connect(poll_timer_, &QTimer::timeout, this, &FigureFollower::poll);
    connect(read_timer_, &QTimer::timeout, this, &FigureFollower::start_read);
    connect(reading_watcher_, &QFutureWatcher<FollowUpdate>::finished, this,
            &FigureFollower::read_done);
    connect(window.follow_action(), &QAction::toggled, this, &FigureFollower::set_following);
    // Other replots, such as those of a pan, emit this signal too, so only the first one after
    // show started drawing_ is timed; invalidating the timer keeps later ones out.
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
    // A read under way is not stopped; if following_ is still off when it ends, read_done drops
    // its figure.
    if (!on) {
        poll_timer_->stop();
        read_timer_->stop();
        changed_while_reading_ = false;
        if (!watcher_->files().isEmpty())
            watcher_->removePaths(watcher_->files());
        return;
    }
    watch();
    seen_ = file_state();
    poll_timer_->start();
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
    // seen_ is renewed when a read starts, not here, so a difference stays visible until then. The
    // count rises only on polls whose stamp matches.
    if (now != seen_ || poll_forces_read(++polls_since_read_))
        file_changed();
}

void FigureFollower::file_changed() {
    if (!following_)
        return;
    if (reading_) {
        changed_while_reading_ = true;
        return;
    }
    // The pending read will pick up this change too, so a burst of signals leads to one read.
    if (read_timer_->isActive())
        return;
    const qint64 wait = follow_read_delay_ms(
        since_read_.elapsed(),
        since_drawn_.isValid() ? std::optional<std::int64_t>(since_drawn_.elapsed()) : std::nullopt,
        drawing_ms_);
    if (wait > 0)
        read_timer_->start(static_cast<int>(wait));
    else
        start_read();
}

void FigureFollower::start_read() {
    reading_ = true;
    polls_since_read_ = 0;
    // Stamped before the read begins: a write during the read then differs from seen_ at the next
    // poll, where a later stamp could hide it.
    seen_ = file_state();
    since_read_.restart();
    start_on_worker(*reading_watcher_,
                    [graph = graph_, lineage = lineage_, describe_anyway = drawn_behind_] {
                        return read_and_describe(*graph, *lineage, describe_anyway);
                    });
}

void FigureFollower::read_done() {
    reading_ = false;
    // Taken, not copied: a large figure's description would be copied on the UI thread.
    const FollowUpdate update = reading_watcher_->future().takeResult();
    if (following_) {
        show(update);
    } else if (update.figure) {
        drawn_behind_ = true;
    }
    emit read_finished();
    // Changes noted during the read collapse into one further read, which still goes through the
    // delay in file_changed.
    if (changed_while_reading_) {
        changed_while_reading_ = false;
        file_changed();
    }
}

void FigureFollower::show(const FollowUpdate& update) {
    if (!update.failure.isEmpty()) {
        // The figure stays as last drawn; the status says what it shows and what failed.
        window_.set_status(
            follow_status_text(rows_drawn_, read_at_, update.failure, update.read_at, warning_));
        return;
    }
    if (update.figure) {
        drawing_.start();
        window_.set_figure(update.figure->figure, &update.growth);
        window_.set_verdict(from_utf8(update.figure->verdict));
        rows_drawn_ = update.figure->rows_drawn;
        warning_ = from_utf8(update.figure->warning);
        read_at_ = update.read_at;
        drawn_behind_ = false;
    }
    // Reached after an unchanged read too: this wipes an earlier failure from the line, while
    // read_at_ keeps the time of the read that gave the drawn figure.
    window_.set_status(follow_status_text(rows_drawn_, read_at_, {}, {}, warning_));
}

} // namespace convdiag
