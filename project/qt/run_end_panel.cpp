/*
 * Turns the ends of runs that the watch finds in the model's rows into list lines, notices and a
 * signal. A caller passes the model and both clocks' times to observe(), which hands each row to
 * the watch; most of the state between calls lives there. The quiet limit box feeds the same
 * watch, so a new limit counts from the next observe().
 */
#include "project/qt/run_end_panel.h"

#include "base/qt/qt_text.h"
#include "project/qt/overview_model.h"
#include "project/qt/texts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace convdiag {

QString run_end_line(const RunEndNotice& notice) {
    return QDateTime::fromMSecsSinceEpoch(notice.at_ms).toString(QStringLiteral("HH:mm:ss")) +
           from_utf8(texts::overview_event_after_time) + from_utf8(notice.name) +
           from_utf8(texts::overview_event_after_name) + from_utf8(run_end_text(notice));
}

RunEndPanel::RunEndPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("overview_run_ends");
    setToolTip(from_utf8(texts::overview_events_tip));
    auto* heading = new QLabel(from_utf8(texts::overview_events_heading));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    quiet_limit_ = new QSpinBox;
    quiet_limit_->setObjectName("overview_quiet_limit");
    // One minute to a day (1440 minutes), so a limit of zero cannot be set.
    quiet_limit_->setRange(1, 24 * 60);
    quiet_limit_->setValue(static_cast<int>(default_quiet_limit_ms / 60'000));
    quiet_limit_->setSuffix(from_utf8(texts::overview_quiet_limit_suffix));
    auto* bar = new QHBoxLayout;
    bar->addWidget(heading);
    bar->addStretch(1);
    bar->addWidget(new QLabel(from_utf8(texts::overview_quiet_limit_label)));
    bar->addWidget(quiet_limit_);

    events_ = new QListWidget;
    events_->setObjectName("overview_events");
    events_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Room for four lines: ends are rare, and the table keeps the height.
    events_->setFixedHeight(4 * events_->fontMetrics().lineSpacing() + 2 * events_->frameWidth() +
                            8);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(bar);
    column->addWidget(events_);

    // Connected after setValue, so the starting value is not sent to the watch; later changes are,
    // in milliseconds: 5 minutes become 300,000.
    connect(quiet_limit_, &QSpinBox::valueChanged, this,
            [this](int minutes) { watch_.set_quiet_limit(std::int64_t{minutes} * 60'000); });
}

RunEndPanel::~RunEndPanel() = default;

// The former notifier is destroyed. After a null one, the next run end makes the desktop's again.
void RunEndPanel::set_notifier(std::unique_ptr<RunEndNotifier> notifier) {
    notifier_ = std::move(notifier);
}

void RunEndPanel::observe(const OverviewModel& model, std::int64_t now_ms, std::int64_t wall_ms) {
    for (int r = 0; r < model.rowCount(); ++r) {
        const std::optional<RunEndNotice> notice = watch_.observe(model.row_at(r), now_ms, wall_ms);
        if (!notice)
            continue;
        const QString line = run_end_line(*notice);
        // The list given as parent appends the item and owns it.
        auto* item = new QListWidgetItem(line, events_);
        item->setToolTip(from_utf8(notice->an_path));
        events_->scrollToItem(item);
        // Made this late, window() gives the top-level window the panel has been placed in, which
        // the constructor could not know yet.
        if (!notifier_)
            notifier_ = std::make_unique<DesktopNotifier>(window());
        notifier_->notify(from_utf8(texts::run_end_notice_title) + from_utf8(notice->name),
                          from_utf8(run_end_text(*notice)));
        // Emitted last, so a slot finds the line already in the list.
        emit run_ended(line);
    }
}

} // namespace convdiag
