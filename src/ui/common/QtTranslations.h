#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace fotodesk::ui {

// The locales whose translations of Qt's own texts (the printer, page, font and file dialogs,
// the standard buttons) the program uses, best first: the system's when it is Chinese, then
// Simplified Chinese, the program's own language.
QStringList QtTranslationLocales(const QLocale& system);

// The locale the program's widgets use: Simplified Chinese of China, so that date pickers,
// calendars and Qt's dialogs name months and weekdays in Chinese and write dates the Chinese
// way whatever the desktop's language (also on a system set up with C.UTF-8).
QLocale ProgramLocale();

// Makes ProgramLocale() the default of every widget made from now on and installs Qt's
// translation for the first of those locales that is installed (Debian package
// qt6-translations-l10n). False when none is.
bool InstallQtTranslations(QCoreApplication& app, const QLocale& system = QLocale::system());

}  // namespace fotodesk::ui
