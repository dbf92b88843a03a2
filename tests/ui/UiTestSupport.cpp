#include "UiTestSupport.h"

#include <QDir>
#include <QPixmap>

namespace fotodesk::testing {

void SaveScreenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(FOTODESK_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name +
                        QStringLiteral(".png"));
}

}  // namespace fotodesk::testing
