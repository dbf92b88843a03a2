#pragma once

#include <QString>
#include <string>

namespace fotodesk::ui {

// Between the core's UTF-8 strings and Qt's.
inline QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string FromQt(const QString& text) {
    return text.toStdString();
}

}  // namespace fotodesk::ui
