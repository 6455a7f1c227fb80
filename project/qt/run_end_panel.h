#pragma once

#include "project/core/run_end.h"
#include "project/qt/run_end_notifier.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QListWidget;
class QSpinBox;

namespace convdiag {

class OverviewModel;

/// Returns the events list's line of a run's end: "14:07:31  NC 101 — reached full load and
/// stopped", the time in the local time zone.
QString run_end_line(const RunEndNotice& notice);

/// The overview's events list: the quiet limit (minutes, for the window's life only) and a
/// line for each run that ended while following, which is also told through the notifier.
class RunEndPanel : public QWidget {
    Q_OBJECT

  public:
    explicit RunEndPanel(QWidget* parent = nullptr);
    ~RunEndPanel() override;

    /// Replaces the desktop's notifier (tests put a fake here).
    void set_notifier(std::unique_ptr<RunEndNotifier> notifier);

    /// Looks at every row of the model at `now_ms` (the monotonic clock's ms, as grew_ms),
    /// which is `wall_ms` (ms since 1970) on the wall clock: each run that ended gets its
    /// line, stamped with the wall clock's time, and its notice, once.
    void observe(const OverviewModel& model, std::int64_t now_ms, std::int64_t wall_ms);

    QListWidget* events() const { return events_; }
    QSpinBox* quiet_limit() const { return quiet_limit_; }

  signals:
    /// A run ended; its line is in the list.
    void run_ended(const QString& line);

  private:
    RunEndWatch watch_;
    std::unique_ptr<RunEndNotifier> notifier_; ///< the desktop's, made at the first notice
    QListWidget* events_ = nullptr;
    QSpinBox* quiet_limit_ = nullptr;
};

} // namespace convdiag
