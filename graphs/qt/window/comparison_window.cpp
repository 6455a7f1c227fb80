#include "graphs/qt/window/comparison_window.h"

#include "base/core/clock.h"
#include "base/core/error.h"
#include "base/qt/off_ui_thread.h"
#include "base/qt/qt_text.h"
#include "graphs/qt/figure/texts.h"
#include "graphs/qt/window/figure_window.h"
#include "graphs/qt/window/follow.h"

#include <QAction>

#include <exception>
#include <utility>

namespace convdiag {
namespace {

/// Reads what the files gained and describes the comparison when a curve changed; on a
/// worker thread, with `reading` touched by nothing else until the result is handed over.
ComparisonUpdate read_and_describe(ComparisonReading& reading, bool describe_anyway) {
    ComparisonUpdate update;
    // Growth is measured on the monotonic clock: a wall clock put forward or back changes
    // nothing of what is still being written.
    const bool changed = reading.read(system_clock().steady_ms());
    update.read_at = QTime::currentTime();
    if (changed || describe_anyway) {
        update.figure = reading.describe();
        update.points = reading.point_index();
        update.curves = curve_parts(*update.figure);
    }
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
    live_ = new LiveReads([this] { return start_read(); }, this);
    // Every poll reads: each file's reader looks at its own bytes.
    connect(live_, &LiveReads::polled, live_, &LiveReads::changed);
    connect(window.follow_action(), &QAction::toggled, this, [this](bool on) {
        live_->set_polling(on);
        if (on)
            live_->changed();
        else
            live_->drop_pending();
    });
    show(shown);
}

ComparisonFollower::~ComparisonFollower() = default;

bool ComparisonFollower::following() const {
    return live_->polling();
}

LiveReads::Read ComparisonFollower::start_read() {
    return [this, reading = reading_, describe_anyway = drawn_behind_] {
        auto update = std::make_shared<ComparisonUpdate>();
        try {
            *update = read_and_describe(*reading, describe_anyway);
        } catch (const std::exception&) {
            // read() keeps every file's failure to itself; only memory running out lands
            // here, and the window keeps what it shows.
        }
        return LiveReads::HandOver([this, update] { read_done(*update); });
    };
}

void ComparisonFollower::read_done(const ComparisonUpdate& update) {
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
        window_.set_figure(*update.figure, nullptr, update.curves);
    if (update.points)
        window_.set_point_index(update.points);
    window_.set_status(comparison_status_text(update.analyses, update.rows_drawn, update.read_at,
                                              update.failures));
    window_.set_verdict(from_utf8(update.verdict));
}

FigureWindow* open_comparison_window(ComparisonRequest request, Platform& platform) {
    // The first read runs on a worker thread, as every other read does, while the windows
    // keep answering.
    auto reading = std::make_shared<std::unique_ptr<ComparisonReading>>(
        std::make_unique<ComparisonReading>(std::move(request)));
    std::optional<ComparisonUpdate> first = run_off_ui_thread<ComparisonUpdate>(
        [reading] { return read_and_describe(**reading, true); },
        from_utf8(texts::reading_comparison));
    if (!first)
        return nullptr;
    ComparisonUpdate& shown = *first;
    if (shown.analyses == 0) {
        std::string text;
        for (const ComparisonFailure& failure : shown.failures)
            text += (text.empty() ? "" : "; ") + failure.text();
        throw Error(text);
    }
    // The status lines get their texts before the window is shown, so it is sized with them.
    auto* window = new FigureWindow(*shown.figure, platform);
    shown.figure.reset();
    new ComparisonFollower(*window, std::move(*reading), shown);
    // A comparison draws no point labels: their toggle (and its key) would do nothing.
    window->labels_action()->setVisible(false);
    window->labels_action()->setEnabled(false);
    present_figure(*window);
    return window;
}

} // namespace convdiag
