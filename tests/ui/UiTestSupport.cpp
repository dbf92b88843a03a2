/*
 * Gives the UI tests helpers to drive and read widgets, and to capture what widgets and printed
 * PDFs show. Screenshots and PDF page images go to the screenshot folder under the given name.
 * When FOTODESK_UPDATE_PICTURES is set, KeepForDocs then copies the names listed in kKeptPictures
 * into the docs folder. PDF checks call the external pdftotext and pdftoppm tools through RunTool.
 * LoginWith only queues its answer, so it must be called before the code that opens the login
 * dialog.
 */
#include "UiTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "common/AmountColumns.h"
#include "users/CLoginDlg.h"

namespace fotodesk::testing {

namespace {

// The screenshots that README and the shop's manual show, and where each goes under docs/.
// scripts/update-pictures runs the tests that make them with FOTODESK_UPDATE_PICTURES set,
// which copies them there. The manual's receipt is a real one, printed to PDF by the program
// for a new shop, so it is not among them.
struct KeptPicture {
    const char* screenshot;
    const char* target;
};
// One screenshot can have several targets ("order-window-designed" has two), so KeepForDocs checks
// every entry instead of stopping at the first match.
constexpr KeptPicture kKeptPictures[] = {
    {"order-window-designed", "pictures/order-window-designed.png"},
    {"receipt-58mm", "pictures/receipt-58mm.png"},
    {"order-window-designed", "manual/main-window.png"},
    {"login-dialog", "manual/login.png"},
    {"prepay", "manual/prepay.png"},
    {"debt-write-off", "manual/debt.png"},
    {"shift-close-over", "manual/shift-close.png"},
    {"backup-dialog", "manual/backup.png"},
    {"print-settings-escpos", "manual/print-settings.png"},
    {"first-start-missing-database", "manual/first-start-choices.png"},
    {"shop-setup-filled", "manual/first-setup.png"},
};

void KeepForDocs(const QString& name) {
    if (qEnvironmentVariableIsEmpty("FOTODESK_UPDATE_PICTURES")) {
        return;
    }
    for (const KeptPicture& kept : kKeptPictures) {
        if (name != QLatin1String(kept.screenshot)) {
            continue;
        }
        const QString target = QStringLiteral(FOTODESK_DOCS_DIR "/") + QLatin1String(kept.target);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite an existing file, so without this removal a stale picture
        // from an earlier run would stay in the docs.
        QFile::remove(target);
        // The source is the file that SaveScreenshot or SavePageImage has just written under the
        // same name.
        QFile::copy(QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"),
                    target);
    }
}

}  // namespace

void SaveScreenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(FOTODESK_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name +
                        QStringLiteral(".png"));
    KeepForDocs(name);
}

void AddEngineRows() {
    QTest::addColumn<bool>("server");
    QTest::newRow("sqlite") << false;
    QTest::newRow("server") << true;
}

void Click(QWidget* root, int id) {
    Control<QAbstractButton>(root, id)->click();
}

void SetText(QWidget* root, int id, const QString& text) {
    // A combo box is tried first; if the id is neither a combo box nor a line edit, Control stops
    // the test.
    if (auto* box = ui::FindControl<QComboBox>(root, id)) {
        box->setEditText(text);
    } else {
        Control<QLineEdit>(root, id)->setText(text);
    }
}

QString CellText(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

ShownCell Shown(QAbstractItemView* view, int row, int column) {
    const QModelIndex index = view->model()->index(row, column);
    // Amount columns are painted by AmountDelegate, so the text and alignment come from its style
    // option, not from the model's stored value. Other cells use the model's text, and Qt's
    // default left, vertically centred alignment when no alignment role is set.
    if (auto* amount = qobject_cast<ui::AmountDelegate*>(view->itemDelegateForIndex(index))) {
        QStyleOptionViewItem option;
        amount->initStyleOption(&option, index);
        return {option.text, option.displayAlignment};
    }
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    return {index.data().toString(), alignment.isValid()
                                         ? Qt::Alignment(alignment.toInt())
                                         : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)};
}

void ClickCell(QTableView* view, int row, int column) {
    const QRect rect = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A start failure, a run longer than 60 seconds and a nonzero exit code all give an empty
    // string, the same result as a tool that printed nothing.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void SavePageImage(const QString& pdf, const QString& name) {
    // With -singlefile, pdftoppm writes <name>.png without a page suffix, the exact file
    // KeepForDocs looks for; -f 1 with -singlefile renders only page 1, at 150 dpi.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), pdf,
             QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name});
    KeepForDocs(name);
}

QString PdfText(const QString& pdf) {
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Converting to UCS-4 compares whole code points, so characters in the 0x2F800 range are not
    // split into surrogate pairs. In the message, width 4 is only a minimum: 0x2F800 prints as
    // five lowercase hex digits, 2f800.
    for (const uint c : text.toUcs4()) {
        const bool lookAlike = (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) ||
                               (c >= 0x2F800 && c <= 0x2FA1F);
        if (lookAlike) {
            // Nothing the test looks for is found, and its message says why.
            return QStringLiteral("look-alike character U+%1 in the PDF's text")
                .arg(c, 4, 16, QLatin1Char('0'));
        }
    }
    return text;
}

void LoginWith(const QString& name, const QString& password) {
    using ui::CLoginDlg;
    // The lambda captures name and password by value because it runs after LoginWith has returned.
    WhenModalOpens<CLoginDlg>([name, password](CLoginDlg* dialog) {
        ui::FindControl<QComboBox>(dialog, CLoginDlg::kUserName)->setEditText(name);
        ui::FindControl<QLineEdit>(dialog, CLoginDlg::kPassword)->setText(password);
        ui::FindControl<QPushButton>(dialog, CLoginDlg::kOk)->click();
    });
}

}  // namespace fotodesk::testing
