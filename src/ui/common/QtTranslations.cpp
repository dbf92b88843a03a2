/*
 * Fixes the program's locale to Simplified Chinese and installs Qt's own translation.
 * QtTranslationLocales orders the candidate locales, and InstallQtTranslations tries them in that
 * order, keeping the first qtbase file that loads.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace fotodesk::ui {

QStringList QtTranslationLocales(const QLocale& system) {
    QStringList locales;
    if (system.language() == QLocale::Chinese) {
        locales << system.name();
        // Qt has no zh_HK or zh_MO translation; the Traditional Chinese one comes nearest.
        if (system.script() == QLocale::TraditionalChineseScript ||
            system.territory() == QLocale::Taiwan || system.territory() == QLocale::HongKong ||
            system.territory() == QLocale::Macao) {
            locales << QStringLiteral("zh_TW");
        }
    }
    // zh_CN always comes last, so a non-Chinese system still gets Simplified Chinese. A zh_HK
    // system yields zh_HK, zh_TW, zh_CN.
    locales << QStringLiteral("zh_CN");
    locales.removeDuplicates();
    return locales;
}

QLocale ProgramLocale() {
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

bool InstallQtTranslations(QCoreApplication& app, const QLocale& system) {
    QLocale::setDefault(ProgramLocale());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& locale : QtTranslationLocales(system)) {
        auto* translator = new QTranslator(&app);
        // The translator is parented to app, so an installed one lives as long as the application.
        // One that fails to load is deleted at once.
        if (translator->load(QStringLiteral("qtbase_") + locale, folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
    }
    return false;
}

}  // namespace fotodesk::ui
