/*
 * Draws a fixed-height banner: a diagonal blue gradient with a large bold white title above the
 * middle and a paler subtitle below it.
 */
#include "BannerWidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace fotodesk::ui {

BannerWidget::BannerWidget(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), title_(title), subtitle_(subtitle) {
    // Fixed at 86 px high; the width stretches with the layout.
    setFixedHeight(86);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BannerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x0d, 0x47, 0xa1));
    gradient.setColorAt(1, QColor(0x42, 0x8b, 0xd8));
    p.fillRect(rect(), gradient);

    QFont titleFont = font();
    // The title is 1.7 times the widget's font, in bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.7);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    // With the height of 86, the title box runs from y 14 to 50, and the title sits at its bottom,
    // just above the middle.
    QRect titleRect = rect().adjusted(24, 14, -24, -height() / 2 + 8);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom, title_);

    QFont subFont = font();
    p.setFont(subFont);
    // The subtitle is white at alpha 200, so it shows slightly paler than the title.
    p.setPen(QColor(255, 255, 255, 200));
    // The subtitle box runs from y 53 to 77, and the subtitle sits at its top.
    QRect subRect = rect().adjusted(24, height() / 2 + 10, -24, -8);
    p.drawText(subRect, Qt::AlignLeft | Qt::AlignTop, subtitle_);
}

}  // namespace fotodesk::ui
