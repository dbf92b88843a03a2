// The windows with the big lists, each opened and filled with 5,000 rows, with and without a
// screen reader attached (the tests' stand-in for one, which hears every event the widgets
// send and reads each one's object, and reads the first screen of each list). The peers run
// in the same processes and under the same client: a plain QTableView over a trivial table
// model of the same 5,000 rows (the least any list view costs), and a QTableWidget filled
// the way the grids used to be, one inserted row and one cell at a time. Qt's accessibility
// cannot be switched off again once on, so the windows run twice, each time in a child
// process of their own: without the client, then with it. Medians of wall-clock and CPU time
// over the runs; the first run of each window is left out.
//
// Usage (Qt's accessibility bridge needs the xcb platform and a session bus):
//   xvfb-run -a dbus-run-session -- accessible_tables_bench [WORK_FOLDER [RUNS]]
// (default: a new folder under /tmp, 5 runs)

// The data builders bring in libvips, whose headers must precede Qt's.
#include "ManyRows.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccessibilityClient.h"
#include "BenchDatabase.h"
#include "BenchTiming.h"
#include "area/CScanAreaDlg.h"
#include "common/Clock.h"
#include "common/ControlId.h"
#include "common/DataFolder.h"
#include "customer/CCustomerDlg.h"
#include "customer/CDebtDlg.h"
#include "customer/CPrepayDlg.h"
#include "data/Database.h"
#include "history/CHistoryDlg.h"
#include "photo/CPhotoPickDlg.h"
#include "photo/PhotoBrowserPanel.h"
#include "users/RightsSet.h"

using namespace fotodesk;
using namespace fotodesk::bench;
namespace many = fotodesk::testing::many_rows;
using fotodesk::testing::AccessibilityClient;

namespace {

constexpr int kRows = many::kRows;
const LocalDateTime kToday{2024, 3, 15, 18, 0, 0};
constexpr int kColumns = 8;
// The rows a screen reader reads when the list gets the focus: one screen of them.
constexpr int kScreenRows = 30;

template <typename T>
T* Control(QWidget* root, int id) {
    T* control = ui::FindControl<T>(root, id);
    if (control == nullptr) {
        std::cerr << "no control " << id << "\n";
        std::exit(1);
    }
    return control;
}

void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The least a list view costs: a trivial model over the same number of rows.
class PlainModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return QStringLiteral("%1-%2").arg(index.row() + 1).arg(index.column());
    }
};

// Opens one window, fills it and closes it; returns the rows its list shows.
using Window = std::function<int()>;

// What a screen reader does when a list gets the focus: reads one screen of its rows.
void ReadScreen(QAbstractItemView* view, bool attached) {
    if (attached) {
        (void)AccessibilityClient::ReadRows(view, 0, kScreenRows);
    }
}

// One window's median in one mode, as the child process reports it to the parent.
void Run(const std::string& name, int runs, const Window& window) {
    std::vector<Timing> samples;
    int rows = 0;
    for (int i = 0; i <= runs; ++i) {
        Timing t = Measure([&] { rows = window(); });
        Settle();
        if (i > 0) {
            samples.push_back(t);
        }
    }
    const Timing median = Median(std::move(samples));
    std::printf("%s\t%d\t%.1f\t%.1f\n", name.c_str(), rows, median.wall, median.cpu);
    std::fflush(stdout);
}

struct Line {
    int rows = 0;
    Timing without;
    Timing with;
};

// Runs the windows in a process of their own, with or without the client; their lines by
// window, in order.
bool RunChild(const char* self, bool attached, const std::filesystem::path& folder, int runs,
              std::vector<std::string>& order, std::map<std::string, Line>& lines) {
    const std::string command = std::string("'") + self + "' --child " +
                                (attached ? "with" : "without") + " '" + folder.string() + "' " +
                                std::to_string(runs);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return false;
    }
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr) {
        std::string text(buffer);
        size_t a = text.find('\t');
        size_t b = a == std::string::npos ? a : text.find('\t', a + 1);
        size_t c = b == std::string::npos ? b : text.find('\t', b + 1);
        if (c == std::string::npos) {
            std::cerr << text;
            continue;
        }
        const std::string name = text.substr(0, a);
        if (lines.find(name) == lines.end()) {
            order.push_back(name);
        }
        Line& line = lines[name];
        line.rows = std::atoi(text.substr(a + 1, b - a - 1).c_str());
        Timing t{std::atof(text.substr(b + 1, c - b - 1).c_str()),
                 std::atof(text.substr(c + 1).c_str())};
        (attached ? line.with : line.without) = t;
    }
    return pclose(child) == 0;
}

// The windows, each opened, filled and closed, in the process of one mode.
int RunWindows(bool attached, const std::filesystem::path& folder, int runs) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    int qtArgc = 1;
    char name[] = "accessible_tables_bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    std::unique_ptr<AccessibilityClient> client;
    if (attached) {
        client = std::make_unique<AccessibilityClient>();
        if (!client->attached()) {
            std::cerr << "client not attached: " << client->failure().toStdString() << "\n";
            return 1;
        }
    }
    auto db = Database::open(folder / "mydb.mdb");
    const DataFolder data(folder);
    BenchPrompter prompter;
    FixedClock clock(kToday);

    Run("peer: QTableView over a trivial model", runs, [&]() {
        PlainModel model;
        QTableView view;
        view.setModel(&model);
        view.resize(800, 600);
        view.show();
        Settle();
        ReadScreen(&view, attached);
        return model.rowCount();
    });
    Run("history: today's orders (历史单据查询)", runs, [&]() {
        ui::CHistoryDlg dialog(*db, data, RightsSet::all(), prompter, clock, {}, {});
        dialog.show();
        Settle();
        Control<QPushButton>(&dialog, ui::CHistoryDlg::kQuery)->click();
        Settle();
        auto* view = Control<QTableView>(&dialog, ui::CHistoryDlg::kOrders);
        ReadScreen(view, attached);
        return view->model()->rowCount();
    });
    Run("customer records (客户资料)", runs, [&]() {
        ui::CCustomerDlg dialog(*db, prompter, clock, RightsSet::all(), "管理员", {});
        dialog.show();
        Settle();
        auto* view = Control<QTableView>(&dialog, ui::CCustomerDlg::kGrid);
        ReadScreen(view, attached);
        return view->model()->rowCount();
    });
    Run("deposit movements (预存款)", runs, [&]() {
        ui::CPrepayDlg dialog(*db, prompter, clock, many::kBigCustomer, "甲", {});
        dialog.show();
        Settle();
        auto* view = Control<QTableWidget>(&dialog, ui::CPrepayDlg::kGrid);
        ReadScreen(view, attached);
        return view->rowCount();
    });
    Run("debts (欠款核销)", runs, [&]() {
        ui::CDebtDlg dialog(*db, prompter, clock, many::kBigCustomer, "甲");
        dialog.show();
        Settle();
        auto* view = Control<QTableWidget>(&dialog, ui::CDebtDlg::kDebtGrid);
        ReadScreen(view, attached);
        return view->rowCount();
    });
    Run("area scan of 5,000 files (自动扫描开单)", runs, [&]() {
        ui::CScanAreaDlg dialog(*db, prompter, data, "王五", false);
        dialog.show();
        Settle();
        Control<QLineEdit>(&dialog, ui::CScanAreaDlg::kFolder)
            ->setText(QString::fromStdString((folder / "扫描").string()));
        Control<QPushButton>(&dialog, ui::CScanAreaDlg::kStart)->click();
        auto* status = Control<QLabel>(&dialog, ui::CScanAreaDlg::kStatus);
        while (status->text() != QString::fromUtf8(ui::CScanAreaDlg::kStatusDone)) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        Settle();
        auto* view = Control<QTableView>(&dialog, ui::CScanAreaDlg::kGrid);
        ReadScreen(view, attached);
        return view->model()->rowCount();
    });
    Run("photo pick: whole folder (选片开单)", runs, [&]() {
        ui::CPhotoPickDlg dialog(*db, prompter, clock, data, "guest", false);
        dialog.show();
        Settle();
        dialog.browser()->chooseFolder(folder / "照片");
        QListView* list = dialog.browser()->thumbnailList();
        list->setCurrentIndex(list->model()->index(0, 0));
        Control<QCheckBox>(&dialog, ui::CPhotoPickDlg::kWholeFolder)->setChecked(true);
        Control<QPushButton>(&dialog, ui::CPhotoPickDlg::kAdd)->click();
        Settle();
        auto* view = Control<QTableWidget>(&dialog, ui::CPhotoPickDlg::kSelectionGrid);
        ReadScreen(view, attached);
        return view->rowCount();
    });
    Run("peer: QTableWidget filled row by row", 1, [&]() {
        QTableWidget grid(0, kColumns);
        grid.resize(800, 600);
        grid.show();
        Settle();
        for (int r = 0; r < kRows; ++r) {
            grid.insertRow(r);
            for (int c = 0; c < kColumns; ++c) {
                grid.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1-%2").arg(r + 1).arg(c)));
            }
        }
        Settle();
        ReadScreen(&grid, attached);
        return grid.rowCount();
    });
    return prompter.messages == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") {
        return RunWindows(std::string(argv[2]) == "with", argv[3], std::atoi(argv[4]));
    }
    const std::filesystem::path file = BenchDatabaseFile(argc, argv, "fotodesk-a11y-bench");
    const std::filesystem::path folder = file.parent_path();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!std::filesystem::exists(file)) {
        CreateBenchDatabase(file);
        auto db = Database::open(file);
        many::FillShop(*db, kRows, kToday);
        many::WriteScanFolder(folder / "扫描", kRows);
        many::WritePhotoFolder(folder / "照片", kRows);
    }
    std::vector<std::string> order;
    std::map<std::string, Line> lines;
    const bool without = RunChild(argv[0], false, folder, runs, order, lines);
    const bool with = RunChild(argv[0], true, folder, runs, order, lines);
    std::printf("%d rows; median of %d runs after one warm-up run (row-by-row peer: 1 run)\n\n",
                kRows, runs);
    std::printf(
        "| window | rows | without client wall ms | CPU ms | with client wall ms | CPU ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    for (const std::string& name : order) {
        const Line& line = lines[name];
        std::printf("| %s | %d | %.1f | %.1f | %.1f | %.1f |\n", name.c_str(), line.rows,
                    line.without.wall, line.without.cpu, line.with.wall, line.with.cpu);
    }
    return without && with ? 0 : 1;
}
