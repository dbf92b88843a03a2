#pragma once

#include <QLabel>

namespace fotodesk::ui {

// A label drawn as an underlined blue link with a hand cursor that reports a click; the
// print settings dialog opens a receipt element's font from it.
class FontLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit FontLinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace fotodesk::ui
