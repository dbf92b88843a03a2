#pragma once

#include <QWidget>

namespace fotodesk::ui {

// A banner across the top of a dialog: a calm gradient with the program's name.
class BannerWidget : public QWidget {
    Q_OBJECT
public:
    BannerWidget(const QString& title, const QString& subtitle, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {420, 86}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString subtitle_;
};

}  // namespace fotodesk::ui
