/*
 * Hands a local path to the desktop as a file URL and reports whether something opened it.
 */
#include "OpenWithDesktop.h"

#include <QDesktopServices>
#include <QUrl>

#include "QtText.h"

namespace fotodesk::ui {

bool OpenWithDesktop(const std::filesystem::path& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(path.string())));
}

}  // namespace fotodesk::ui
