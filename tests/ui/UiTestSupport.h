#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/ControlId.h"

namespace fotodesk::testing {

// Saves what the widget shows as build/screenshots/<name>.png, for a person to look at.
void SaveScreenshot(QWidget* widget, const QString& name);

// Runs the action on the next modal dialog of type T once it is open (a modal exec()
// blocks the test, so the action is queued before).
template <typename T>
void WhenModalOpens(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

}  // namespace fotodesk::testing
