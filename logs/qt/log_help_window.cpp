#include "logs/qt/log_help_window.h"

#include "base/qt/qt_text.h"
#include "base/qt/resources.h"
#include "logs/qt/texts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace convdiag {
namespace {

constexpr int wrap_width = 800;
constexpr int notch = 120; // wheel rotation of one notch, in eighths of a degree

// The wheel is routed by the top-level window it turns over; these are the objectNames
// of the windows whose wheel belongs to the explanation.
const QString main_window_name = QStringLiteral("main_window");
const QString log_help_window_name = QStringLiteral("log_help_window");

/// Scrolls `canvas` by minus delta / 120 units (truncated toward zero), one unit being a
/// tenth of its visible height, so one notch away from the user scrolls one unit up.
void _on_mousewheel(QScrollArea& canvas, int delta) {
    const int units = -delta / notch;
    if (units == 0)
        return;
    QScrollBar* bar = canvas.verticalScrollBar();
    bar->setValue(bar->value() + units * canvas.viewport()->height() / 10);
}

/// The one wheel handler of the application. Each new explanation window takes it over,
/// so only the newest one scrolls; once that window is gone the wheel scrolls nothing.
/// Wheel events over other windows (the graph windows) are left to them.
class WheelHandler final : public QObject {
  public:
    using QObject::QObject;

    QPointer<QScrollArea> canvas;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        // The platform window sees the event first; only the widget it lands on counts,
        // or one notch would scroll twice.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr)
            return false;
        const QString top = widget->window()->objectName();
        // Over any explanation window the wheel belongs to the newest one and never to the
        // window under the mouse, also once the newest is closed. Over the main window it
        // is taken only while there is a window to scroll, so that a drop-down's choice
        // does not change under a wheel meant for the explanation, yet works otherwise.
        const bool over_explanation = top == log_help_window_name;
        const bool over_main = top == main_window_name && canvas;
        if (!over_explanation && !over_main)
            return false;
        if (canvas)
            _on_mousewheel(*canvas, static_cast<QWheelEvent*>(event)->angleDelta().y());
        event->accept();
        return true;
    }
};

/// Returns the application's wheel handler, installing it on first use.
WheelHandler& wheel_handler() {
    static QPointer<WheelHandler> handler;
    if (!handler) {
        handler = new WheelHandler(qApp);
        qApp->installEventFilter(handler);
    }
    return *handler;
}

/// A text wrapped at 800 pixels. Plain text, because rich text would collapse the runs of
/// spaces that line the explanation's columns up.
QLabel* make_text(const char* name, std::string_view text) {
    auto* label = new QLabel(from_utf8(text));
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(wrap_width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

/// Adds `widget` to the column with the given outer spaces around it.
void add_item(QVBoxLayout& column, QWidget* widget, Qt::Alignment alignment, int side, int above,
              int below) {
    if (above > 0)
        column.addSpacing(above);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(side, 0, side, 0);
    row->addWidget(widget, 0, alignment);
    column.addLayout(row);
    if (below > 0)
        column.addSpacing(below);
}

} // namespace

QWidget* plot_LOG_help(QWidget& owner) {
    auto* help = new QWidget(nullptr, Qt::Window);
    help->setObjectName(log_help_window_name);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->setWindowTitle(from_utf8(texts::log_help_title));
    help->resize(820, 600);
    // Not a child of the main window, which would keep it above the main window; it goes
    // with its owner (the main window) all the same.
    QObject::connect(&owner, &QObject::destroyed, help, [help] { delete help; });

    auto* frame = new QVBoxLayout(help);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* canvas = new QScrollArea;
    canvas->setObjectName("log_help_canvas");
    canvas->setFrameShape(QFrame::NoFrame);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frame->addWidget(canvas);

    // The column keeps its natural size, which is the canvas's scrollable region; a narrow
    // window therefore clips the texts instead of rewrapping them.
    auto* content = new QWidget;
    content->setObjectName("log_help_column");
    auto* column = new QVBoxLayout(content);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    add_item(*column, make_text("introduction_label", texts::log_help_introduction),
             Qt::AlignLeft | Qt::AlignTop, 1, 1, 1);

    auto* figure = new QLabel;
    figure->setObjectName("figure_label");
    const QPixmap image(resource_path("assets/log_explanation.gif"));
    if (!image.isNull()) {
        figure->setPixmap(image);
    } else {
        // Without the figure the texts still explain most of it; say what is missing.
        figure->setTextFormat(Qt::PlainText);
        figure->setText(from_utf8(texts::log_help_figure_unavailable));
    }
    add_item(*column, figure, Qt::AlignHCenter, 0, 0, 0);

    add_item(*column, make_text("explanation_label", texts::log_help_explanation),
             Qt::AlignLeft | Qt::AlignTop, 1, 10, 1);

    auto* close = new QPushButton(from_utf8(texts::log_help_close_button));
    close->setObjectName("close_button");
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, help, &QWidget::close);
    add_item(*column, close, Qt::AlignHCenter, 0, 10, 20);

    canvas->setWidget(content);
    wheel_handler().canvas = canvas;
    help->show();
    return help;
}

} // namespace convdiag
