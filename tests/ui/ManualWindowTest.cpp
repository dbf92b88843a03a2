#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "app/CManualWnd.h"
#include "common/Clock.h"
#include "common/ControlId.h"
#include "order/COrderDlg.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// The shop's manual: F1 on the counter opens it from the program's own resources, with every
// chapter and every picture it names.
class ManualWindowTest : public QObject {
    Q_OBJECT

    static QList<CManualWnd*> ManualWindows(QWidget* owner) {
        return owner->findChildren<CManualWnd*>();
    }

private slots:
    void f1OnTheCounterOpensOneManual() {
        testing::TestDatabase data;
        data.close();
        testing::ScriptedPrompter prompter;
        FixedClock clock{LocalDateTime{2026, 12, 12, 9, 30, 0}};
        COrderDlg window(data.dataFolder(), prompter, clock);
        testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
        QVERIFY(window.initialise());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(ManualWindows(&window).size(), 1);
        CManualWnd* manual = ManualWindows(&window).front();
        QVERIFY(manual->isVisible());
        QCOMPARE(manual->windowTitle(), QStringLiteral("使用说明"));
        // Not modal: the counter goes on beside it.
        QVERIFY(!manual->isModal());

        auto* text = FindControl<QTextBrowser>(manual, 1);
        QVERIFY(text != nullptr);
        const QString shown = text->document()->toPlainText();
        for (const char* chapter :
             {"第一次启动", "柜台上的一天", "预存款和欠款", "交班结账", "数据备份和恢复",
              "小票打印机", "多台电脑同时开单", "listen_addresses", "pg_hba.conf", "5432"}) {
            QVERIFY2(shown.contains(QString::fromUtf8(chapter)), chapter);
        }
        // It fits a 1366×768 screen with a panel.
        QVERIFY(manual->width() <= 1366 && manual->height() <= 768 - 40);
        testing::SaveScreenshot(manual, QStringLiteral("manual-window"));

        // F1 again brings the same window back instead of a second one.
        manual->hide();
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(ManualWindows(&window).size(), 1);
        QVERIFY(manual->isVisible());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Every picture the manual names is among the resources and is an image the text view
    // shows: a renamed screenshot would otherwise leave an empty frame in the manual.
    void everyPictureOfTheManualIsShown() {
        QFile file(CManualWnd::ManualUrl().toString().mid(3));  // ":/manual/…"
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString markdown = QString::fromUtf8(file.readAll());
        const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))"));
        CManualWnd manual;
        QTextDocument* document = manual.browser()->document();
        int pictures = 0;
        for (const auto& match : picture.globalMatch(markdown)) {
            const QString name = match.captured(1);
            const QVariant loaded = document->resource(QTextDocument::ImageResource, QUrl(name));
            QImage image = loaded.value<QImage>();
            if (image.isNull()) {
                image = QImage::fromData(loaded.toByteArray());
            }
            QVERIFY2(!image.isNull(), qPrintable(name));
            QVERIFY2(image.width() >= 200, qPrintable(name));
            ++pictures;
        }
        QVERIFY(pictures > 0);
    }
};

QTEST_MAIN(ManualWindowTest)
#include "ManualWindowTest.moc"
