#include "OpenWithDesktop.h"

#include <QDesktopServices>
#include <QUrl>

#include "QtText.h"

namespace fotodesk::ui {

void OpenWithDesktop(const std::filesystem::path& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(path.string())));
}

}  // namespace fotodesk::ui
