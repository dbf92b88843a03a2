#pragma once

#include <QSize>

class QWidget;

namespace fotodesk::ui {

// The room a window's own area has on the screen it opens on: the screen's free area (without
// the desktop's panels) less the title bar and frame the window manager adds.
QSize UsableScreenSize(const QWidget* window);

// Gives the window its natural size, or the size it was given, made no larger than that room
// and no smaller than its contents need; a list or preview in it then shrinks and scrolls.
void FitToScreen(QWidget* window);

}  // namespace fotodesk::ui
