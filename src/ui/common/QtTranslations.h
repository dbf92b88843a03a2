#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace fotodesk::ui {

// The locales whose translations of Qt's own texts (the printer, page, font and file dialogs,
// the standard buttons) the program uses, best first: the system's when it is Chinese, then
// Simplified Chinese, the program's own language.
QStringList QtTranslationLocales(const QLocale& system);

// Installs Qt's translation for the first of those locales that is installed (Debian package
// qt6-translations-l10n). False when none is.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& system = QLocale::system());

}  // namespace fotodesk::ui
