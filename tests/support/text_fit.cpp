/*
 * Finds texts that are larger than the space their widgets give them. The walk starts at a top
 * widget, passes each one on the screen to the check for its class, and collects a line for each
 * that fails. A check works out the room, mostly by asking the widget's style, measures the text
 * with the widget's own font, and compares the two. Sizes are taken as they stand, so the widgets
 * must be laid out before the call. Two further functions compare the scale asked for in the
 * environment with a widget's real one.
 */
#include "tests/support/text_fit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <optional>

namespace convdiag {
namespace {

// Each number fills the lowest marker still open, so the order of the calls matters: a needed size
// of 120x16 and a room of 100x20 read "120x16 of text in 100x20". The text is cut to its first 60
// characters.
QString describe(const QWidget& widget, const QString& text, QSize needed, QSize room) {
    return QString("%1 %2 '%3': %4x%5 of text in %6x%7")
        .arg(widget.metaObject()->className(), widget.objectName(), text.left(60))
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// Both directions have to fit, and an exact fit counts: 100x16 fits in 100x16, 101x16 does not.
bool fits(QSize needed, QSize room) {
    return needed.width() <= room.width() && needed.height() <= room.height();
}

/// A label draws its text inside the contents rectangle less its margin and indent.
std::optional<QString> check_label(const QLabel& label) {
    if (label.text().isEmpty())
        return std::nullopt;
    // The margin is taken off on all four sides: with a margin of 4, a contents rectangle of
    // 100x20 leaves 92x12.
    const int margin = label.margin();
    QRect room = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    // The indent narrows the room from the left, whatever the alignment; an indent of zero or less
    // takes nothing away.
    if (label.indent() > 0)
        room.adjust(label.indent(), 0, 0, 0);
    const QString text =
        label.textFormat() == Qt::RichText ||
                (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()))
            ? QString()
            : label.text();
    if (text.isEmpty())
        return std::nullopt; // rich text lays itself out in a document: not measured here
    // Unwrapped text gets a rectangle so large that the result is the text's own size. Wrapped
    // text gets the room's width but a free height, so too many lines show up as height: lines
    // that add up to 48 pixels fail in a room 32 high.
    const int flags =
        int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
    // Wrapped text is laid out in the label's width; a word wider than that sticks out.
    const QSize needed =
        label.fontMetrics()
            .boundingRect(QRect(0, 0, label.wordWrap() ? room.width() : 100000, 100000), flags,
                          text)
            .size();
    if (fits(needed, room.size()))
        return std::nullopt;
    return describe(label, text, needed, room.size());
}

std::optional<QString> check_push_button(const QPushButton& button) {
    if (button.text().isEmpty())
        return std::nullopt;
    // The style works from this option and not from the button's text directly, so the state, the
    // text and the flat look are copied into it before the contents rectangle is asked for.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // With this flag the '&' that marks a shortcut letter is not counted: "&Save" is measured as
    // "Save".
    const QSize needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (fits(needed, room.size()))
        return std::nullopt;
    return describe(button, button.text(), needed, room.size());
}

/// A tool button's style lays out its icon and text; its size hint is what they need.
std::optional<QString> check_tool_button(const QToolButton& button) {
    // A button that shows only its icon draws no text, so nothing can be clipped.
    if (button.text().isEmpty() || button.toolButtonStyle() == Qt::ToolButtonIconOnly)
        return std::nullopt;
    if (fits(button.sizeHint(), button.size()))
        return std::nullopt;
    // Both sizes reported here are of the whole button, icon and frame included, not of the text
    // alone.
    return describe(button, button.text(), button.sizeHint(), button.size());
}

std::optional<QString> check_entry(const QLineEdit& entry) {
    if (entry.text().isEmpty())
        return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(&entry);
    // An entry without a frame has a line width of 0, so the style does not take room off for one.
    option.lineWidth =
        entry.hasFrame() ? entry.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &entry)
                         : 0;
    const QMargins margins = entry.textMargins();
    // QLineEdit keeps 2 pixels free on either side of its text.
    const QRect room = entry.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &entry)
                           .marginsRemoved(margins)
                           .adjusted(2, 0, -2, 0);
    // displayText is what is painted, for example the mask characters of a password entry, so that
    // is measured and not the stored text.
    const QSize needed(entry.fontMetrics().horizontalAdvance(entry.displayText()),
                       entry.fontMetrics().height());
    if (fits(needed, room.size()))
        return std::nullopt;
    return describe(entry, entry.text(), needed, room.size());
}

std::optional<QString> check_dropdown(const QComboBox& dropdown) {
    // An editable drop-down shows its text in a line edit of its own, which the walk finds as a
    // child and check_entry measures.
    if (dropdown.currentText().isEmpty() || dropdown.isEditable())
        return std::nullopt;
    QStyleOptionComboBox option;
    option.initFrom(&dropdown);
    option.editable = false;
    option.currentText = dropdown.currentText();
    // The edit field is the part left for the text once the style has set the arrow and frame
    // aside.
    const QRect room = dropdown.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, &dropdown);
    const QSize needed(dropdown.fontMetrics().horizontalAdvance(dropdown.currentText()),
                       dropdown.fontMetrics().height());
    if (fits(needed, room.size()))
        return std::nullopt;
    return describe(dropdown, dropdown.currentText(), needed, room.size());
}

// The cast also accepts derived classes. A widget of another kind, such as a check box or a plain
// container, is passed over without a line.
std::optional<QString> check(const QWidget& widget) {
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return check_label(*label);
    if (auto* button = qobject_cast<const QPushButton*>(&widget))
        return check_push_button(*button);
    if (auto* button = qobject_cast<const QToolButton*>(&widget))
        return check_tool_button(*button);
    if (auto* entry = qobject_cast<const QLineEdit*>(&widget))
        return check_entry(*entry);
    if (auto* dropdown = qobject_cast<const QComboBox*>(&widget))
        return check_dropdown(*dropdown);
    return std::nullopt;
}

} // namespace

QStringList clipped_texts(const QWidget& top) {
    QStringList clipped;
    QList<const QWidget*> widgets{&top};
    for (const QWidget* child : top.findChildren<QWidget*>())
        widgets.push_back(child);
    // isVisibleTo asks whether a widget would show if top did, so top itself need not be on the
    // screen. It is let through by the second condition even when hidden.
    for (const QWidget* widget : widgets) {
        // A widget inside a drop-down's list or a hidden page is not on the screen.
        if (!widget->isVisibleTo(&top) && widget != &top)
            continue;
        if (std::optional<QString> problem = check(*widget))
            clipped.push_back(*problem);
    }
    return clipped;
}

double requested_scale() {
    // An unset variable is read as an empty string, which is no number and gives 1. "1.5" gives
    // 1.5; "0", "-2" and "abc" give 1.
    bool ok = false;
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && scale > 0 ? scale : 1.0;
}

bool runs_at_requested_scale(const QWidget& widget) {
    // The small tolerance allows for rounding in the ratio; a run asked for at 1.5 but drawn at 1
    // differs by 0.5 and fails.
    return std::abs(widget.devicePixelRatioF() - requested_scale()) < 1e-6;
}

} // namespace convdiag
