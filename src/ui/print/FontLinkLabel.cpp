/*
 * A label that acts like a link button, emitting clicked for a left-button release or for Space,
 * Return or Enter while it has focus.
 */
#include "FontLinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace fotodesk::ui {

FontLinkLabel::FontLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setStyleSheet(
        QStringLiteral("QLabel { color: #0000ff; text-decoration: underline; }"
                       "QLabel:focus { background: #dde8ff; }"));
    setCursor(Qt::PointingHandCursor);
    // Reachable with the tab key too, so the fonts can be set without a mouse.
    setFocusPolicy(Qt::TabFocus);
}

void FontLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the label, so pressing and dragging off cancels the click as on
    // a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void FontLinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    // Other keys, including focus moves, keep the label's usual handling.
    QLabel::keyPressEvent(event);
}

}  // namespace fotodesk::ui
