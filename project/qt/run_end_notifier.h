#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QSystemTrayIcon;

namespace convdiag {

/// Tells the engineer that a run ended, outside the overview window: where tests put a fake.
class RunEndNotifier {
  public:
    virtual ~RunEndNotifier() = default;
    /// Tells once: `title` names the analysis, `message` says what happened.
    virtual void notify(const QString& title, const QString& message) = 0;
};

/// The desktop's way: a notice from the system tray where the platform has one that shows
/// messages (Windows shows it as a toast), else the window asks for attention
/// (QApplication::alert: a flashing task-bar button). Without either, as on a headless
/// display, it does nothing.
class DesktopNotifier : public RunEndNotifier {
  public:
    /// `window`: the window that asks for attention and owns the tray icon.
    explicit DesktopNotifier(QWidget* window);
    void notify(const QString& title, const QString& message) override;

    /// True when the platform's tray shows messages.
    static bool tray_shows_messages();

  private:
    QPointer<QWidget> window_;
    QPointer<QSystemTrayIcon> tray_; ///< made at the first notice, owned by the window
};

} // namespace convdiag
