#include "graphs/qt/comparison_window.h"

#include "base/core/error.h"
#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure_window.h"
#include "graphs/qt/follow.h"
#include "graphs/qt/texts.h"

#include <QAction>
#include <QDateTime>
#include <QFutureWatcher>
#include <QTimer>

#include <exception>
#include <utility>

namespace convdiag {
namespace {

/// Reads what the files gained and describes the comparison when a curve changed; on a
/// worker thread, with `reading` touched by nothing else until the result is handed over.
ComparisonUpdate read_and_describe(ComparisonReading& reading, bool describe_anyway) {
    ComparisonUpdate update;
    const bool changed = reading.read(QDateTime::currentMSecsSinceEpoch());
    update.read_at = QTime::currentTime();
    if (changed || describe_anyway)
        update.figure = reading.describe();
    update.verdict = reading.verdict();
    update.failures = reading.failures();
    update.analyses = reading.curve_count();
    update.rows_drawn = reading.rows_drawn();
    return update;
}

} // namespace

QString comparison_status_text(std::size_t analyses, std::size_t rows_drawn, QTime read_at,
                               const std::vector<ComparisonFailure>& failures) {
    QString text = QString::number(analyses) + from_utf8(texts::comparison_analyses) +
                   follow_status_text(rows_drawn, read_at);
    for (const ComparisonFailure& failure : failures) {
        text += from_utf8(texts::comparison_failure_separator) + from_utf8(failure.text());
        if (failure.curve_kept)
            text += from_utf8(texts::comparison_curve_kept);
    }
    return text;
}

ComparisonFollower::ComparisonFollower(FigureWindow& window,
                                       std::unique_ptr<ComparisonReading> reading,
                                       const ComparisonUpdate& shown)
    : QObject(&window), window_(window), reading_(std::move(reading)) {
    poll_timer_ = new QTimer(this);
    poll_timer_->setInterval(poll_interval_ms);
    reading_watcher_ = new QFutureWatcher<ComparisonUpdate>(this);
    connect(poll_timer_, &QTimer::timeout, this, &ComparisonFollower::poll);
    connect(reading_watcher_, &QFutureWatcher<ComparisonUpdate>::finished, this,
            &ComparisonFollower::read_done);
    connect(window.follow_action(), &QAction::toggled, this, [this](bool on) {
        if (on) {
            poll_timer_->start();
            poll();
        } else {
            poll_timer_->stop();
        }
    });
    show(shown);
}

ComparisonFollower::~ComparisonFollower() {
    // A read in flight holds its own share of the reading; its result is dropped.
    reading_watcher_->disconnect(this);
}

bool ComparisonFollower::following() const {
    return poll_timer_->isActive();
}

void ComparisonFollower::poll() {
    if (in_flight_)
        return;
    in_flight_ = true;
    start_on_worker(*reading_watcher_, [reading = reading_, describe_anyway = drawn_behind_] {
        ComparisonUpdate update;
        try {
            update = read_and_describe(*reading, describe_anyway);
        } catch (const std::exception&) {
            // read() keeps every file's failure to itself; only memory running out lands
            // here, and the window keeps what it shows.
        }
        return update;
    });
}

void ComparisonFollower::read_done() {
    in_flight_ = false;
    const ComparisonUpdate update = reading_watcher_->future().takeResult();
    if (update.read_at.isValid()) {
        if (following()) {
            show(update);
            drawn_behind_ = false;
        } else if (update.figure) {
            drawn_behind_ = true;
        }
    }
    emit read_finished();
}

void ComparisonFollower::show(const ComparisonUpdate& update) {
    if (update.figure)
        window_.set_figure(*update.figure);
    window_.set_status(comparison_status_text(update.analyses, update.rows_drawn, update.read_at,
                                              update.failures));
    window_.set_verdict(from_utf8(update.verdict));
}

FigureWindow* open_comparison_window(ComparisonRequest request, Platform& platform) {
    auto reading = std::make_unique<ComparisonReading>(std::move(request));
    ComparisonUpdate shown = read_and_describe(*reading, true);
    if (shown.analyses == 0) {
        std::string text;
        for (const ComparisonFailure& failure : shown.failures)
            text += (text.empty() ? "" : "; ") + failure.text();
        throw Error(text);
    }
    // The status lines get their texts before the window is shown, so it is sized with them.
    auto* window = new FigureWindow(*shown.figure, platform);
    shown.figure.reset();
    new ComparisonFollower(*window, std::move(reading), shown);
    // A comparison draws no point labels: their toggle (and its key) would do nothing.
    window->labels_action()->setVisible(false);
    window->labels_action()->setEnabled(false);
    present_figure(*window);
    return window;
}

} // namespace convdiag
