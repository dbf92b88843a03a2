// Every window of the program on the screen of a small laptop, 1366 x 768 pixels with a task
// bar: each one fits, with every control it shows on the screen. A screenshot of each is saved
// for a person to look at.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

#include "HistoryFixture.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "app/CAboutDlg.h"
#include "app/CManualWnd.h"
#include "app/CMissingDatabaseDlg.h"
#include "area/CIrregularAreaDlg.h"
#include "area/CScanAreaDlg.h"
#include "area/CScanRuleDlg.h"
#include "audit/CAuditLogDlg.h"
#include "backup/CBackupDlg.h"
#include "common/Clock.h"
#include "common/QtTranslations.h"
#include "customer/CCustomerDlg.h"
#include "customer/CCustomerPriceDlg.h"
#include "customer/CDebtDlg.h"
#include "customer/CFindCustomerDlg.h"
#include "customer/CPrepayDlg.h"
#include "history/CHistoryDlg.h"
#include "history/CReportDlg.h"
#include "order/COrderDlg.h"
#include "photo/CImagePreviewWnd.h"
#include "photo/CPhotoPickDlg.h"
#include "pricelist/CAreaPriceDlg.h"
#include "pricelist/CServicePriceDlg.h"
#include "print/CPrintSetDlg.h"
#include "print/CShopSetupDlg.h"
#include "till/CShiftCloseDlg.h"
#include "users/CChangePswDlg.h"
#include "users/CLoginDlg.h"
#include "users/CUserRightsDlg.h"
#include "users/OperatorLogin.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// The laptop's screen, and what of it a window may take: the desktop's task bar runs along the
// bottom and the window manager puts a title bar above the window's own area.
constexpr int kScreenWidth = 1366;
// With a 40-pixel task bar below and a 32-pixel title bar above, kUsable is the rectangle at (0,
// 32) of 1366 x 696, so its bottom row is y = 727.
constexpr int kScreenHeight = 768;
constexpr int kTaskBar = 40;
constexpr int kTitleBar = 32;
const QRect kUsable(0, kTitleBar, kScreenWidth, kScreenHeight - kTaskBar - kTitleBar);

// The fixed time falls on the same day as every order below, so views of the day's business show
// them.
const LocalDateTime kNow{2024, 3, 15, 17, 45, 0};

// A shop a few weeks into its first month: customers with long names and mobile numbers, own
// prices, deposits, debts and the day's orders, some of them by walk-in customers.
struct Shop {
    // For each of three customers a customer row is added, and the rows of the default customer in
    // ywkd and pmj are copied under the new name. This gives each customer a price list of their
    // own.
    Shop() {
        Database& db = data.db();
        const char* const customers[][2] = {
            {"幸福里婚纱摄影工作室", "13812345678"},
            {"张三", "0571-88886666"},
            {"李四照相馆", "13900001111"},
        };
        for (const auto& [name, tel] : customers) {
            db.insert("custominfo", {{"kh", std::string(name)},
                                     {"tel", std::string(tel)},
                                     {"fzr", std::string("王经理")},
                                     {"dz", std::string("杭州市西湖区文三路100号")},
                                     {"QQ", std::string("123456789")},
                                     {"zjm", std::string("")}});
            // The insert-select copies every row whose kh is the default customer, replacing only
            // kh with the new customer's name.
            db.execute(
                "insert into ywkd(kh,ywlx,ywlb,yw,dw,dj,tsj) "
                "select ?,ywlx,ywlb,yw,dw,dj,tsj from ywkd where kh='系统默认'",
                {std::string(name)});
            db.execute(
                "insert into pmj(kh,jglx,jg,tsj) select ?,jglx,jg,tsj from pmj where kh='系统默认'",
                {std::string(name)});
        }
        // Four orders on 2024-03-15, two of them by "guest" with no phone and one with an empty yh
        // field, which tests how empty amounts are shown.
        const char* const orders[][6] = {
            // dh, khmc, lxdh, je, yh, xs
            {"20240315093012", "guest", "", "12.5", "0", "20"},
            {"20240315101545", "幸福里婚纱摄影工作室", "13812345678", "1280", "80", "1200"},
            {"20240315114002", "张三", "0571-88886666", "356.4", "0", "200"},
            {"20240315150330", "guest", "", "8", "", "8"},
        };
        for (const auto& o : orders) {
            // Every order gets the same order time whatever its number; the last field is the same
            // flag text for all four.
            testing::AddOrder(db, {o[0], o[1], o[2], "2024-03-15 09:30:12", o[3], o[4], o[5],
                                   std::string("加急")});
        }
        // The second order gets two service lines, so its detail view has rows to show.
        testing::AddLine(db, "20240315101545",
                         testing::ServiceLine("数码冲印", "5寸", "0.7", "100", "70.00"));
        testing::AddLine(db, "20240315101545",
                         testing::ServiceLine("数码冲印", "10寸", "5", "12", "60.00"));
        // Two account movements for one customer: a deposit of 500, then a spend of 156.4, leaving
        // 500 - 156.4 = 343.60 as the stored balance.
        const char* const movements[][4] = {
            {"2024-03-01 10:00:00", "充值", "500", "500.00"},
            {"2024-03-15 11:40:02", "消费", "-156.4", "343.60"},
        };
        for (const auto& m : movements) {
            db.insert("yck", {{"kh", std::string("张三")},
                              {"sj", std::string(m[0])},
                              {"lx", std::string(m[1])},
                              {"je", std::string(m[2])},
                              {"ye", std::string(m[3])},
                              {"jsr", std::string("管理员")},
                              {"bz", std::string("")}});
        }
    }

    // Member order matters: accounts is built from data.db() and prompter, so both must be
    // declared before it. The constructor body runs after all members exist, so its inserts use
    // the initialised database.
    testing::TestDatabase data;
    testing::ScriptedPrompter prompter;
    FixedClock clock{kNow};
    OperatorLogin accounts{data.db(), prompter};
};

// Whether the widget is part of what a scroll area scrolls (the rows of a list, the page of
// a preview): that may lie outside the window, as the scroll bars reach it.
bool Scrolled(const QWidget* widget, const QWidget* window) {
    // Walks from the widget up towards the window, asking at each step whether the widget's parent
    // is the viewport of a scroll area, its grandparent. A list's row widget sitting in the list's
    // viewport yields true. The walk stops at the window, so scroll areas enclosing the window
    // itself do not count.
    for (const QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget()
                                                                         : nullptr)) {
            if (parent == area->viewport()) {
                return true;
            }
        }
    }
    return false;
}

// Builds a label for a failure report: the class name, then the object name if set, then the
// accessible name in quotes if set.
QString Describe(const QWidget* widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        text += QLatin1Char(' ') + widget->objectName();
    }
    if (!widget->accessibleName().isEmpty()) {
        text += QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
    }
    return text;
}

// The frame the platform draws around a window.
QSize FrameSize(const QWidget* window) {
    // The frame is the difference between the frame geometry, which includes the decorations, and
    // the window's own size.
    return window->frameGeometry().size() - window->size();
}

// Places the window at the top left of the usable area, as a window manager does with a
// window that would not fit elsewhere, and lists what does not lie on the usable area:
// the window itself when it is larger, and every visible control beyond it.
QStringList OffScreen(QWidget* window) {
    QStringList problems;
    // The smallest the window can be made is the larger of its minimum size hint and its minimum
    // size, plus the frame. If that exceeds the usable area, no resizing can make it fit.
    const QSize least =
        window->minimumSizeHint().expandedTo(window->minimumSize()) + FrameSize(window);
    if (least.width() > kUsable.width() || least.height() > kUsable.height()) {
        problems
            << QStringLiteral("cannot shrink below %1 x %2").arg(least.width()).arg(least.height());
    }
    // The size as opened, frame included, must also fit without the user having to resize.
    const QSize opened = window->frameGeometry().size();
    if (opened.width() > kUsable.width() || opened.height() > kUsable.height()) {
        problems << QStringLiteral("opens %1 x %2").arg(opened.width()).arg(opened.height());
    }
    // After the move the window's own area starts at (0, 32). processEvents lets the move take
    // effect before mapToGlobal reads positions.
    window->move(kUsable.topLeft());
    QCoreApplication::processEvents();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Child windows, controls hidden in the window and content inside a scroll area's viewport
        // are not checked.
        if (control->isWindow() || !control->isVisibleTo(window) || Scrolled(control, window)) {
            continue;
        }
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        // contains needs the whole control inside: a button at y 700 that is 30 high reaches y
        // 729, past the usable bottom of 727, and is reported.
        if (!kUsable.contains(onScreen)) {
            problems << Describe(control) + QStringLiteral(" at %1,%2 %3 x %4")
                                                .arg(onScreen.x())
                                                .arg(onScreen.y())
                                                .arg(onScreen.width())
                                                .arg(onScreen.height());
        }
    }
    return problems;
}

using Opener = std::function<std::unique_ptr<QWidget>(Shop&)>;

// Every window of the program, opened as its button opens it, with what it needs.
const std::vector<std::pair<const char*, Opener>>& Windows() {
    // Built once on first use; a window's index in this list is the value carried by its data row,
    // so the list's order must stay the same between calls.
    static const std::vector<std::pair<const char*, Opener>> windows = {
        {"order-window",
         [](Shop& s) -> std::unique_ptr<QWidget> {
             // Unlike the others, this window gets the data folder rather than the open database,
             // and the test database is closed first. A failed initialise returns null, which the
             // test rejects.
             s.data.close();
             auto window = std::make_unique<COrderDlg>(s.data.dataFolder(), s.prompter, s.clock);
             // The scripted login is set up before initialise runs.
             testing::LoginWith(QStringLiteral("管理员"), QStringLiteral("888"));
             if (!window->initialise()) {
                 return nullptr;
             }
             // Maximised on a screen with a task bar it takes the usable area.
             window->showNormal();
             // The window is resized to the usable size minus its frame, so with the frame it
             // takes exactly 1366 x 696.
             window->resize(kUsable.size() - FrameSize(window.get()));
             return window;
         }},
        {"login",
         [](Shop&) {
             return std::make_unique<CLoginDlg>(std::vector<std::string>{"管理员", "店员"}, "888");
         }},
        {"change-password",
         [](Shop& s) { return std::make_unique<CChangePswDlg>(s.accounts, "管理员"); }},
        {"user-rights",
         [](Shop& s) {
             return std::make_unique<CUserRightsDlg>(s.data.db(), s.prompter, "管理员");
         }},
        {"service-prices",
         [](Shop& s) { return std::make_unique<CServicePriceDlg>(s.data.db(), s.prompter); }},
        {"area-prices",
         [](Shop& s) { return std::make_unique<CAreaPriceDlg>(s.data.db(), s.prompter); }},
        {"print-settings",
         [](Shop& s) { return std::make_unique<CPrintSetDlg>(s.data.dataFolder(), s.prompter); }},
        {"customers",
         [](Shop& s) {
             return std::make_unique<CCustomerDlg>(s.data.db(), s.prompter, s.clock,
                                                   RightsSet::all(), "管理员",
                                                   CCustomerDlg::PrintDepositReceipt{});
         }},
        {"customer-prices",
         [](Shop& s) {
             return std::make_unique<CCustomerPriceDlg>(s.data.db(), s.prompter, "张三");
         }},
        {"deposits",
         [](Shop& s) {
             return std::make_unique<CPrepayDlg>(s.data.db(), s.prompter, s.clock, "张三", "管理员",
                                                 CPrepayDlg::PrintDepositReceipt{});
         }},
        {"debts",
         [](Shop& s) {
             return std::make_unique<CDebtDlg>(s.data.db(), s.prompter, s.clock, "张三", "管理员");
         }},
        {"find-customer",
         [](Shop& s) {
             auto dialog = std::make_unique<CFindCustomerDlg>(s.data.db(), s.prompter);
             // The show-all box is ticked so that the list holds every customer before it is
             // measured.
             testing::Control<QCheckBox>(dialog.get(), CFindCustomerDlg::kShowAll)
                 ->setChecked(true);
             return dialog;
         }},
        {"history",
         [](Shop& s) {
             auto dialog =
                 std::make_unique<CHistoryDlg>(s.data.db(), s.data.dataFolder(), RightsSet::all(),
                                               s.prompter, s.clock, CHistoryDlg::ReprintFunction{});
             // The query is clicked before measuring, so the list holds the seeded orders.
             testing::Click(dialog.get(), CHistoryDlg::kQuery);
             return dialog;
         }},
        {"report",
         [](Shop& s) {
             return std::make_unique<CReportDlg>(s.data.db(), s.data.dataFolder(), s.prompter,
                                                 s.clock);
         }},
        {"audit-log",
         [](Shop& s) {
             return std::make_unique<CAuditLogDlg>(s.data.db(), s.data.dataFolder(), s.prompter,
                                                   s.clock);
         }},
        {"shift-close",
         [](Shop& s) {
             return std::make_unique<CShiftCloseDlg>(s.data.db(), s.prompter, s.clock,
                                                     Operator{"管理员", RightsSet::all()},
                                                     CShiftCloseDlg::SlipPrinter{});
         }},
        {"scan-area",
         [](Shop& s) {
             return std::make_unique<CScanAreaDlg>(s.data.db(), s.prompter, s.data.dataFolder(),
                                                   "guest", false);
         }},
        {"scan-rules",
         [](Shop& s) {
             return std::make_unique<CScanRuleDlg>(s.data.db(), s.prompter, s.data.dataFolder());
         }},
        {"irregular-area",
         [](Shop& s) {
             return std::make_unique<CIrregularAreaDlg>(s.data.db(), s.prompter, "guest", false);
         }},
        {"photo-pick",
         [](Shop& s) {
             return std::make_unique<CPhotoPickDlg>(s.data.db(), s.prompter, s.clock,
                                                    s.data.dataFolder(), "guest", false);
         }},
        {"photo-preview",
         [](Shop&) {
             auto window = std::make_unique<CImagePreviewWnd>();
             window->showPhoto(QStringLiteral("图00001.jpg"), {});
             return window;
         }},
        {"backup",
         [](Shop& s) {
             // The last argument is an empty callback.
             return std::make_unique<CBackupDlg>(s.data.dataFolder(), s.prompter, s.clock, [] {});
         }},
        {"about", [](Shop&) { return std::make_unique<CAboutDlg>(); }},
        {"manual", [](Shop&) { return std::make_unique<CManualWnd>(); }},
        {"missing-database",
         [](Shop& s) {
             const std::filesystem::path folder = s.data.dataFolder().folder();
             // The message embeds the data folder's path, which can be long, and the second
             // argument is a backup file path under the folder's bak subfolder.
             return std::make_unique<CMissingDatabaseDlg>(
                 "数据文件夹 " + folder.string() + " 中有本店的设置文件，但是没有数据库 mydb.mdb。",
                 folder / "bak" / "20261213183000.mdb");
         }},
        {"shop-setup",
         [](Shop& s) {
             return std::make_unique<CShopSetupDlg>(s.data.dataFolder(), s.prompter, true);
         }},
    };
    return windows;
}

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenIsTheLaptops() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(),
                 QRect(0, 0, kScreenWidth, kScreenHeight));
    }

    // One data row per window, named by its key and carrying its index into Windows().
    void everyWindowFitsTheScreen_data() {
        QTest::addColumn<int>("window");
        for (size_t i = 0; i < Windows().size(); ++i) {
            QTest::newRow(Windows()[i].first) << int(i);
        }
    }
    void everyWindowFitsTheScreen() {
        QFETCH(int, window);
        const auto& [name, open] = Windows()[size_t(window)];
        // Each row gets a fresh shop, so no window sees changes made by the window opened before
        // it.
        Shop shop;
        std::unique_ptr<QWidget> shown = open(shop);
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        // OffScreen moves the window before the screenshot is taken, so the picture shows the
        // window at the position that was checked.
        const QStringList problems = OffScreen(shown.get());
        testing::SaveScreenshot(shown.get(), QStringLiteral("screen-") + QString::fromUtf8(name));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
        // The scripted prompter must be finished for the window; otherwise its report is the
        // failure message.
        QVERIFY2(shop.prompter.finished(), shop.prompter.report().c_str());
    }
};

// The screen configuration must be written and QT_QPA_PLATFORM set before QApplication is
// constructed, because the platform plugin is chosen during construction.
int main(int argc, char** argv) {
    // The offscreen platform shows one screen of the laptop's size.
    const QString config = QStringLiteral(FOTODESK_SCREENSHOT_DIR "/../screen-1366x768.json");
    QFile file(config);
    // Opening fails or write returns -1 on error, and either case stops the run with qFatal, since
    // without the file the screen would not have the laptop's size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, )"
                                  R"("width": %1, "height": %2, "logicalDpi": 96, )"
                                  R"("logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(kScreenWidth)
                       .arg(kScreenHeight)
                       .toUtf8()) < 0) {
        qFatal("cannot write %s", qPrintable(config));
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QDir::cleanPath(config).toUtf8());
    // Fixing the DPI at 96 matches the logicalDpi of the configured screen; the attribute has to
    // be set before the application exists.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    // The program's language, as the desktop program sets it up.
    InstallQtTranslations(app);
    ScreenFitTest test;
    // QTEST_SET_MAIN_SOURCE_PATH records this source's location for QtTest's lookup of test data,
    // which QTEST_MAIN would otherwise do.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenFitTest.moc"
