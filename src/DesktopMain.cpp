// fotodesk-desktop: the desktop program and the receipt reprint, which need Qt. The fotodesk
// command program starts it with its own command line.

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
#include "backup/BackupRestore.h"
#include "backup/DatabaseBackup.h"
#include "common/AppSettings.h"
#include "common/Clock.h"
#include "common/CommandLine.h"
#include "common/DataFolder.h"
#include "common/EventLog.h"
#include "common/PlatformPlugins.h"
#include "common/Prompter.h"
#include "common/QtPrompter.h"
#include "common/QtTranslations.h"
#include "common/SingleInstance.h"
#include "common/VipsStartup.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/ShopDatabase.h"
#include "history/HistoryReprint.h"
#include "order/COrderDlg.h"
#include "print/MakeReprintReceipt.h"
#include "print/PrintOrderReceipt.h"
#include "schema/SchemaUpgrade.h"

namespace {

using fotodesk::DataFolder;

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

// The arguments QApplication gets: the program's name and Qt's own options, none of ours.
class QtArguments {
public:
    QtArguments(const char* program, const std::vector<std::string>& options) : texts_(options) {
        texts_.insert(texts_.begin(), program);
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
        argc_ = int(texts_.size());
    }
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

int RunReprint(QtArguments& arguments, const DataFolder& data, const std::string& orderNumber,
               const std::string& pdfFile) {
    // The receipt is drawn for a PDF only: no window, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(arguments.argc(), arguments.argv());
    std::setlocale(LC_NUMERIC, "C");
    // The receipt is laid out with the defaults of a print.ini that cannot be read: say so.
    for (const auto& file : {data.appSettings(), data.printSettings()}) {
        if (auto refused = fotodesk::RefusedSettingsFileMessage(file)) {
            std::cerr << "fotodesk reprint: " << *refused << "\n";
        }
    }
    std::unique_ptr<fotodesk::Database> db;
    try {
        db = fotodesk::ShopDatabase::Open(data);
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk reprint: " << fotodesk::ShopDatabase::ConnectFailedMessage(data, e)
                  << "\n";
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
    std::optional<fotodesk::StoredOrderCells> order;
    try {
        order = fotodesk::LoadReprintInput(*db, orderNumber);
    } catch (const fotodesk::DbError& e) {
        std::cerr << "fotodesk reprint: cannot read order " << orderNumber << ": "
                  << e.description() << "\n";
        return 1;
    }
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

int RunDesktop(QtArguments& arguments, const DataFolder& data) {
    QApplication app(arguments.argc(), arguments.argv());
    QApplication::setApplicationName(QStringLiteral("fotodesk"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/fotodesk.png")));
    // Qt's own dialogs (printer, page, font, files) and standard buttons speak the program's
    // language whatever the desktop's is.
    fotodesk::ui::InstallQtTranslations(app);
    // Number texts are read and written in the C form whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");

    // One program per data folder, taken before the database is opened. A lock held by
    // another copy refuses the start, and so does a folder, pipe or link at the lock's name,
    // which cannot guard the folder. A folder that does not exist or cannot be written to
    // holds no database this copy could change, and the window then tells what it finds.
    std::error_code reason;
    auto instance = fotodesk::SingleInstance::acquire(data.lockFile(), reason);
    if (!instance) {
        if (auto refused = fotodesk::SingleInstance::RefusedStartMessage(data.lockFile(), reason)) {
            const bool running = reason == std::errc::operation_would_block;
            if (!running) {
                std::cerr << "fotodesk: " << *refused << "\n";
            }
            QMessageBox box(
                QMessageBox::Warning,
                QString::fromUtf8(running ? fotodesk::SingleInstance::kAlreadyRunningTitle
                                          : fotodesk::kTitleHint),
                QString::fromStdString(*refused), QMessageBox::NoButton);
            box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
            box.exec();
            return 1;
        }
    }
    if (instance) {
        // No other program works on the folder, so a staged copy beside mydb.mdb is what a
        // restore that was cut off left behind.
        fotodesk::DatabaseBackup::RemoveLeftoverStagedCopies(data.database());
    }
    fotodesk::RotatingFileLog log(data.logFile());
    fotodesk::SetEventLog(&log);
    fotodesk::LogEvent("start, data folder " + data.folder().string());

    fotodesk::EnsureVipsStarted();
    fotodesk::ui::QtPrompter prompter;
    // Before the login: the log or a settings file that something else stands in for.
    for (const std::string& refused : fotodesk::RefusedFileMessages(data)) {
        prompter.tell(fotodesk::kTitleHint, refused);
    }
    fotodesk::SystemClock clock;
    // The folder worked on: the operator may choose another one at start when this one has
    // no database.
    DataFolder used = data;
    {
        fotodesk::ui::COrderDlg window(data, prompter, clock);
        fotodesk::ui::MainWindowCommands commands(window);
        if (window.initialise()) {
            window.exec();
        }
        used = window.dataFolder();
    }
    // The window is gone and its connection closed: back up when Bak.ini asks for it.
    fotodesk::RunAutomaticBackup(used, clock);
    fotodesk::StopVips();
    fotodesk::LogEvent("end");
    fotodesk::SetEventLog(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The same parser as the command program's, so a line it refuses never opens a window.
    const fotodesk::cli::CommandLine line = fotodesk::cli::Parse(argc, argv);
    if (auto exitCode = fotodesk::cli::AnswerErrorOrHelp(line)) {
        return *exitCode;
    }
    if (line.version) {
        std::cout << "fotodesk " << FOTODESK_VERSION << "\n";
        return 0;
    }
    if (!line.command.empty() && line.command != "reprint") {
        std::cerr << "fotodesk-desktop: 这里只启动桌面程序和 reprint；命令 " << line.command
                  << " 请用 fotodesk " << line.command << "\n";
        return 2;
    }
    // A platform Qt cannot find would end the process inside Qt with an abort.
    if (auto refused = fotodesk::ui::RefusedPlatform(line.qtArguments)) {
        std::cerr << "fotodesk: " << *refused << "\n";
        return 2;
    }
    DataFolder data(fotodesk::ResolveDataFolder(line.dataDir, fotodesk::ExecutableFolder()));
    QtArguments arguments(argc > 0 ? argv[0] : "fotodesk-desktop", line.qtArguments);
    if (line.command == "reprint") {
        return RunReprint(arguments, data, line.operand(), line.pdfFile);
    }
    return RunDesktop(arguments, data);
}
