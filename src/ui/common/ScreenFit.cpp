#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace fotodesk::ui {
namespace {

// What a window manager typically adds around a window: a title bar and a thin frame.
constexpr int kTitleBarHeight = 32;
constexpr int kFrameWidth = 4;

}  // namespace

QSize UsableScreenSize(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const QSize free = screen->availableGeometry().size();
    return QSize(free.width() - 2 * kFrameWidth, free.height() - kTitleBarHeight - kFrameWidth);
}

void FitToScreen(QWidget* window) {
    const QSize wanted =
        window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    window->resize(
        wanted.boundedTo(UsableScreenSize(window)).expandedTo(window->minimumSizeHint()));
}

}  // namespace fotodesk::ui
