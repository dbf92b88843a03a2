// fotodesk: the counter and cash desk of a photo studio or print shop.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/MainWindowCommands.h"
#include "area/AreaCommands.h"
#include "backup/BackupRestore.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/DataFolder.h"
#include "common/QtPrompter.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"
#include "common/VipsStartup.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/InitialDatabase.h"
#include "data/SchemaUpgrade.h"
#include "history/HistoryReprint.h"
#include "order/COrderDlg.h"
#include "print/MakeReprintReceipt.h"
#include "print/PrintOrderReceipt.h"

namespace {

using fotodesk::DataFolder;

constexpr const char* kUsage =
    "Usage: fotodesk [--data-dir DIR]            start the desktop program\n"
    "       fotodesk init [--data-dir DIR]       create the database of a new installation\n"
    "       fotodesk reprint ORDER_NUMBER --pdf FILE [--data-dir DIR]\n"
    "                                            write the receipt of a stored order to a PDF\n"
    "       fotodesk measure PATH...             print the printed size of image files\n"
    "       fotodesk scan DIR [--subfolders] [--merge path|all] [--type TYPE] [--price PRICE]\n"
    "                         [--data-dir DIR]   bill a folder of photos as the scan dialog does\n"
    "       fotodesk --version                   print the version\n"
    "       fotodesk --help                      print this help\n"
    "\n"
    "The data folder holds mydb.mdb, print.ini, Bak.ini, ScandRule.ini and fotodesk.ini.\n"
    "It is the executable's folder unless --data-dir DIR or the environment variable\n"
    "FOTODESK_DATA_DIR names another one.\n";

struct CommandLine {
    std::string command;  // empty for the desktop program
    std::optional<std::string> dataDir;
    std::string orderNumber;  // reprint
    std::string pdfFile;      // reprint
    bool help = false;
    bool version = false;
    std::string error;
};

CommandLine Parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc) {
                line.error = "--data-dir needs a folder";
                return line;
            }
            line.dataDir = argv[++i];
        } else if (arg.rfind("--data-dir=", 0) == 0) {
            line.dataDir = arg.substr(std::string("--data-dir=").size());
        } else if (line.command.empty() && (arg == "init" || arg == "reprint")) {
            line.command = arg;
        } else if (line.command == "reprint" && arg == "--pdf") {
            if (i + 1 >= argc) {
                line.error = "--pdf needs a file";
                return line;
            }
            line.pdfFile = argv[++i];
        } else if (line.command == "reprint" && line.orderNumber.empty() &&
                   arg.rfind("-", 0) != 0) {
            line.orderNumber = arg;
        } else if (line.command.empty()) {
            // Qt's own options (-platform NAME, -style NAME, ...) go to the desktop program.
            continue;
        } else {
            line.error = "unknown argument: " + arg;
            return line;
        }
    }
    return line;
}

int RunInit(const DataFolder& data) {
    std::error_code ec;
    std::filesystem::create_directories(data.folder(), ec);
    // Init writes the folder's database and settings: not while a program works on them.
    std::error_code reason;
    auto instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        if (reason == std::errc::operation_would_block) {
            std::cerr << "fotodesk init: " << fotodesk::SingleInstance::kAlreadyRunningMessage
                      << "\n";
        } else {
            std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                      << reason.message() << "\n";
        }
        return 1;
    }
    if (std::filesystem::exists(data.database(), ec)) {
        std::cerr << "fotodesk init: " << data.database().string()
                  << " already exists; an existing database is never touched.\n";
        return 1;
    }
    try {
        fotodesk::CreateInitialDatabase(data.database());
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk init: cannot create " << data.database().string() << ": "
                  << e.description() << "\n";
        return 1;
    }
    if (!fotodesk::AppSettings(data.appSettings()).writeMissingDefaults()) {
        std::cerr << "fotodesk init: note: " << data.appSettings().string()
                  << " could not be written; the defaults apply.\n";
    }
    std::cout << "Created " << data.database().string() << "\n";
    return 0;
}

// Messages of the command-line commands go to the error stream; questions are answered No.
class ConsolePrompter final : public fotodesk::Prompter {
public:
    void tell(const std::string&, const std::string& text) override {
        std::cerr << "fotodesk: " << text << "\n";
    }
    bool ask(const std::string&, const std::string& text) override {
        std::cerr << "fotodesk: " << text << " (no)\n";
        return false;
    }
};

int RunReprint(int argc, char** argv, const DataFolder& data, const std::string& orderNumber,
               const std::string& pdfFile) {
    if (orderNumber.empty() || pdfFile.empty()) {
        std::cerr << "fotodesk reprint: give an order number and --pdf FILE\n\n" << kUsage;
        return 2;
    }
    // The receipt is drawn for a PDF only: no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::unique_ptr<fotodesk::Database> db;
    try {
        db = fotodesk::Database::open(data.database());
    } catch (const fotodesk::DbError&) {
        std::cerr << "fotodesk reprint: " << fotodesk::Database::kConnectFailedMessage << "\n";
        return 1;
    }
    // A reprint only reads and may run beside the program. Without it, it brings an older
    // file up to date as a start does, holding the folder's lock meanwhile; with it running,
    // its start has done that already.
    if (auto instance = fotodesk::SingleInstance::acquire(data.lockFile())) {
        ConsolePrompter prompter;
        fotodesk::SchemaUpgrade::run(
            *db, prompter, fotodesk::AppSettings(data.appSettings()).adminInitialPassword());
    }
    std::optional<fotodesk::StoredOrderCells> order = fotodesk::LoadReprintInput(*db, orderNumber);
    if (!order) {
        std::cerr << "fotodesk reprint: there is no order " << orderNumber << "\n";
        return 1;
    }
    auto outcome = fotodesk::ui::PrintOrderReceiptToPdf(data, fotodesk::MakeReprintReceipt(*order),
                                                        QString::fromStdString(pdfFile));
    if (outcome != fotodesk::ui::PrintOutcome::Printed) {
        std::cerr << "fotodesk reprint: cannot write " << pdfFile << "\n";
        return 1;
    }
    return 0;
}

int RunDesktop(int argc, char** argv, const DataFolder& data) {
    // Screen readers reach the controls through the desktop's accessibility bus.
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fotodesk"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/fotodesk.png")));
    // Qt's own dialogs (printer, page, font, files) and standard buttons speak the program's
    // language whatever the desktop's is.
    fotodesk::ui::InstallQtTranslations(app);
    // Number texts are read and written in the C form whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");

    // One program per data folder, taken before the database is opened. Only a lock held by
    // another copy refuses the start: a folder that does not exist or cannot be written to
    // holds no database this copy could change, and the window then tells what it finds.
    std::error_code reason;
    auto instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
    if (!instance && reason == std::errc::operation_would_block) {
        QMessageBox box(QMessageBox::Warning,
                        QString::fromUtf8(fotodesk::SingleInstance::kAlreadyRunningTitle),
                        QString::fromUtf8(fotodesk::SingleInstance::kAlreadyRunningMessage),
                        QMessageBox::NoButton);
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.exec();
        return 1;
    }
    if (instance) {
        // No other program works on the folder, so a staged copy beside mydb.mdb is what a
        // restore that was cut off left behind.
        fotodesk::DatabaseBackup::RemoveLeftoverStagedCopies(data.database());
    }

    fotodesk::EnsureVipsStarted();
    fotodesk::ui::QtPrompter prompter;
    fotodesk::SystemClock clock;
    {
        fotodesk::ui::COrderDlg window(data, prompter, clock);
        fotodesk::ui::MainWindowCommands commands(window);
        if (window.initialise()) {
            window.exec();
        }
    }
    // The window is gone and its connection closed: back up when Bak.ini asks for it.
    fotodesk::RunAutomaticBackup(data, clock);
    fotodesk::StopVips();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The area commands parse their own arguments.
    if (argc >= 2 && (std::string(argv[1]) == "measure" || std::string(argv[1]) == "scan")) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return std::string(argv[1]) == "measure" ? fotodesk::RunMeasureCommand(args, std::cout)
                                                 : fotodesk::RunScanCommand(args, std::cout);
    }
    CommandLine line = Parse(argc, argv);
    if (!line.error.empty()) {
        std::cerr << "fotodesk: " << line.error << "\n\n" << kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    if (line.version) {
        std::cout << "fotodesk " << FOTODESK_VERSION << "\n";
        return 0;
    }
    DataFolder data(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder()));
    if (line.command == "init") {
        return RunInit(data);
    }
    if (line.command == "reprint") {
        return RunReprint(argc, argv, data, line.orderNumber, line.pdfFile);
    }
    return RunDesktop(argc, argv, data);
}
