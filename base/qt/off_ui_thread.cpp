#include "base/qt/off_ui_thread.h"

#include "base/qt/qt_text.h"
#include "base/qt/texts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <exception>

namespace convdiag {
namespace {

/// The application's busy cursor (an arrow with a wait sign: the windows still answer)
/// for as long as it lives.
class BusyCursor {
  public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

/// A small line at the foot of the active window that says what is being waited for
/// and for how long, shown only once the wait has gone on for progress_note_delay_ms.
class ProgressNote {
  public:
    explicit ProgressNote(QString note) : note_(std::move(note)) {
        clock_.start();
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    ~ProgressNote() { delete label_; }
    ProgressNote(const ProgressNote&) = delete;
    ProgressNote& operator=(const ProgressNote&) = delete;

  private:
    void tick() {
        const qint64 elapsed = clock_.elapsed();
        if (elapsed < progress_note_delay_ms)
            return;
        if (!label_)
            show();
        label_->setText(note_ + from_utf8(texts::progress_note_before_seconds) +
                        QString::number(double(elapsed) / 1000, 'f', 1) +
                        from_utf8(texts::progress_note_seconds));
        label_->adjustSize();
        place();
    }

    void show() {
        // A tool window of its own: it shows over whichever window asked, without
        // changing that window's layout, and takes no focus.
        label_ = new QLabel;
        label_->setObjectName("progress_note");
        label_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        label_->setAttribute(Qt::WA_ShowWithoutActivating);
        label_->setMargin(6);
        label_->setStyleSheet(QStringLiteral(
            "QLabel { background: #fffbe6; color: black; border: 1px solid #b0a060; }"));
        anchor_ = QApplication::activeWindow();
        label_->setText(note_);
        label_->adjustSize();
        place();
        label_->show();
    }

    void place() {
        QRect area;
        if (anchor_)
            area = anchor_->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        const QSize size = label_->sizeHint();
        label_->move(area.left() + 8, area.bottom() - size.height() - 8);
    }

    QString note_;
    QElapsedTimer clock_;
    QTimer timer_;
    QLabel* label_ = nullptr;
    QPointer<QWidget> anchor_;
};

} // namespace

bool wait_off_ui_thread(std::function<void()> work, const QString& note) {
    auto failure = std::make_shared<std::exception_ptr>();
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    BusyCursor busy;
    ProgressNote progress(note);
    start_on_worker(watcher, [work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    // exec() returns when the work is done, or at once when the application is quitting
    // (QCoreApplication::exit ends every running loop), with the work still going.
    const QFuture<void> done = watcher.future();
    if (!done.isFinished())
        loop.exec();
    if (!done.isFinished())
        return false;
    if (*failure)
        std::rethrow_exception(*failure);
    return true;
}

} // namespace convdiag
