/*
 * Checks that Qt's translations are chosen and installed in Chinese whatever the system locale is,
 * and that Qt's own widgets then show Chinese text. QtTranslationLocales is checked against a
 * table of system locales. InstallQtTranslations is checked by what the default locale, a date
 * editor, a calendar, standard buttons and four standard dialogs then show. Captions collects a
 * dialog's visible texts and EnglishCaptions keeps those holding a Latin word. Each dialog must
 * show one expected Chinese caption and no English one. Screenshots are saved for a person to
 * compare.
 */
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

#include "UiTestSupport.h"
#include "common/QtTranslations.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// Every caption the dialog shows: labels, group titles and buttons.
QStringList Captions(QWidget* dialog) {
    QStringList captions{dialog->windowTitle()};
    for (auto* label : dialog->findChildren<QLabel*>()) {
        captions << label->text();
    }
    for (auto* group : dialog->findChildren<QGroupBox*>()) {
        captions << group->title();
    }
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
        captions << button->text();
    }
    // Empty texts are dropped, such as a button without text or a window without a title, so they
    // neither match an expected caption nor count as English.
    captions.removeAll(QString());
    return captions;
}

// Captions with English words (acronyms such as PDF aside): what an untranslated dialog shows.
QStringList EnglishCaptions(QWidget* dialog) {
    // An optional letter followed by at least two lowercase letters, so "Cancel" or "Open" match
    // while all-capital acronyms such as "PDF" or "OK" and codes such as "A4" do not; static so it
    // is compiled once.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]?[a-z]{2,}"));
    QStringList english;
    for (const QString& caption : Captions(dialog)) {
        if (caption.contains(word)) {
            english << caption;
        }
    }
    return english;
}

}  // namespace

// Qt's own dialogs and standard buttons speak Chinese, whatever the desktop's language.
class QtTranslationsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row maps a system locale to the expected translation locales, most specific first;
    // every list ends with zh_CN, and non-Chinese locales and the C locale get zh_CN alone, while
    // zh_HK falls back through zh_TW.
    void chineseIsChosenForEveryDesktopLanguage() {
        const struct {
            const char* system;
            QStringList locales;
        } cases[] = {
            {"en_US", {QStringLiteral("zh_CN")}},
            {"de_DE", {QStringLiteral("zh_CN")}},
            {"zh_CN", {QStringLiteral("zh_CN")}},
            {"zh_TW", {QStringLiteral("zh_TW"), QStringLiteral("zh_CN")}},
            {"zh_HK", {QStringLiteral("zh_HK"), QStringLiteral("zh_TW"), QStringLiteral("zh_CN")}},
            {"C", {QStringLiteral("zh_CN")}},
        };
        for (const auto& c : cases) {
            // QLocale is built from the name, so "C" yields the C locale rather than a named
            // language.
            QCOMPARE(QtTranslationLocales(QLocale(QString::fromUtf8(c.system))), c.locales);
        }
    }

    // A desktop set up with LANG=C.UTF-8 (ctest runs this test so): the date pickers and the
    // calendar still name months and weekdays in Chinese and write dates the Chinese way.
    void datesAreChineseOnACLocaleDesktop() {
        // Under LANG=C.UTF-8 the system locale is the C locale, yet the checks below expect the
        // default QLocale to have become simplified Chinese for China.
        InstallQtTranslations(*QCoreApplication::instance(), QLocale::system());
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
        QCOMPARE(QLocale().script(), QLocale::SimplifiedChineseScript);
        const QDate day(2024, 3, 15);
        // 15 March 2024 is a Friday, so the long format must give year, month, day and weekday in
        // the Chinese form.
        QCOMPARE(QLocale().toString(day, QLocale::LongFormat),
                 QStringLiteral("2024年3月15日星期五"));

        QDateEdit picker(day);
        picker.setCalendarPopup(true);
        // The editor's text must match the default locale's short format, and an English month
        // abbreviation such as "Mar" must not appear.
        QCOMPARE(picker.text(), QLocale().toString(day, QLocale::ShortFormat));
        QVERIFY2(!picker.text().contains(QStringLiteral("Mar")), qPrintable(picker.text()));

        QCalendarWidget calendar;
        calendar.setSelectedDate(day);
        calendar.show();
        // Waiting until the calendar is exposed lets the screenshot capture a painted window.
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        testing::SaveScreenshot(&calendar, QStringLiteral("calendar-chinese"));
        QStringList captions;
        for (auto* button : calendar.findChildren<QAbstractButton*>()) {
            captions << button->text();
        }
        // The month button of the calendar's navigation bar must name March in Chinese; on failure
        // all button texts are listed, separated by '|'.
        QVERIFY2(captions.contains(QStringLiteral("三月")),
                 qPrintable(captions.join(QLatin1Char('|'))));
        // The weekdays head the calendar's first row.
        auto* days = calendar.findChild<QTableView*>();
        QVERIFY(days);
        QStringList weekdays;
        // Reads row 0 of every column of the calendar's day grid; the joined headers must contain
        // the character for Friday.
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            weekdays << days->model()->index(0, column).data().toString();
        }
        QVERIFY2(weekdays.join(QString()).contains(QStringLiteral("五")),
                 qPrintable(weekdays.join(QLatin1Char('|'))));
    }

    // InstallQtTranslations returns false when Qt's translation files cannot be loaded, and the
    // failure message names the package that provides them.
    void standardDialogsAndButtonsAreInChinese() {
        // An English desktop, as on a machine set up by someone else.
        QVERIFY2(
            InstallQtTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))),
            "qt6-translations-l10n is not installed");

        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                 QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        // The Yes button keeps its keyboard mnemonic, written after the Chinese text as "(&Y)".
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));

        QPrinter printer;
        QPrintDialog print(&printer);
        QFontDialog font;
        QFileDialog files;
        // Forces Qt's widget-based file dialog, whose labels and buttons are child widgets that
        // Captions can read; a native dialog would offer none.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QPageSetupDialog page(&printer);
        const struct {
            QDialog* dialog;
            const char* name;
            QString caption;  // one the operator looks for
        } dialogs[] = {
            {&print, "print-dialog-chinese", QStringLiteral("打印机")},
            {&font, "font-dialog-chinese", QStringLiteral("选择字体")},
            {&files, "file-dialog-chinese", QStringLiteral("查找范围：")},
            {&page, "page-dialog-chinese", QStringLiteral("纸张大小：")},
        };
        for (const auto& d : dialogs) {
            d.dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.dialog));
            testing::SaveScreenshot(d.dialog, QString::fromUtf8(d.name));
            // The dialog's name doubles as the failure message when the expected caption is
            // missing.
            QVERIFY2(Captions(d.dialog).contains(d.caption), d.name);
            // Font samples and file names are not words of the dialog.
            QStringList english = EnglishCaptions(d.dialog);
            // Drops captions that are content rather than the dialog's wording: font sample text,
            // paths with '/', font family names with "Noto" or "Sans", and file filters with '*'.
            english.removeIf([](const QString& caption) {
                return caption.contains(QStringLiteral("AaBb")) ||
                       caption.contains(QLatin1Char('/')) ||
                       caption.contains(QStringLiteral("Noto")) ||
                       caption.contains(QStringLiteral("Sans")) ||
                       caption.contains(QLatin1Char('*'));
            });
            QVERIFY2(english.isEmpty(),
                     qPrintable(QString::fromUtf8(d.name) + QStringLiteral(": ") +
                                english.join(QStringLiteral(" | "))));
            d.dialog->hide();
        }
    }
};

// QTEST_MAIN creates the application and runs the private slots in the order they are declared;
// the moc include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
