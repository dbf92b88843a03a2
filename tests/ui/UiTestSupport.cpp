#include "UiTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "common/AmountColumns.h"
#include "users/CLoginDlg.h"

namespace fotodesk::testing {

namespace {

// The screenshots README shows. scripts/update-pictures runs the tests that make them with
// FOTODESK_UPDATE_PICTURES set, which copies them into docs/pictures.
const QStringList kReadmePictures = {QStringLiteral("order-window-designed"),
                                     QStringLiteral("receipt-58mm")};

void KeepForReadme(const QString& name) {
    if (qEnvironmentVariableIsEmpty("FOTODESK_UPDATE_PICTURES") ||
        !kReadmePictures.contains(name)) {
        return;
    }
    const QString target = QStringLiteral(FOTODESK_PICTURE_DIR "/") + name + QStringLiteral(".png");
    QDir().mkpath(QStringLiteral(FOTODESK_PICTURE_DIR));
    QFile::remove(target);
    QFile::copy(QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"),
                target);
}

}  // namespace

void SaveScreenshot(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(FOTODESK_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name +
                        QStringLiteral(".png"));
    KeepForReadme(name);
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
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void SavePageImage(const QString& pdf, const QString& name) {
    RunTool("pdftoppm", {"-r", "150", "-png", "-singlefile", "-f", "1", pdf,
                         QStringLiteral(FOTODESK_SCREENSHOT_DIR "/") + name});
    KeepForReadme(name);
}

QString PdfText(const QString& pdf) {
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const uint c : text.toUcs4()) {
        const bool lookAlike = (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF) ||
                               (c >= 0x2F800 && c <= 0x2FA1F);
        if (lookAlike) {
            // Nothing the test looks for is found, and its message says why.
            return QStringLiteral("look-alike character U+%1 in the PDF's text")
                .arg(c, 4, 16, QChar('0'));
        }
    }
    return text;
}

void LoginWith(const QString& name, const QString& password) {
    using ui::CLoginDlg;
    WhenModalOpens<CLoginDlg>([name, password](CLoginDlg* dialog) {
        ui::FindControl<QComboBox>(dialog, CLoginDlg::kUserName)->setEditText(name);
        ui::FindControl<QLineEdit>(dialog, CLoginDlg::kPassword)->setText(password);
        ui::FindControl<QPushButton>(dialog, CLoginDlg::kOk)->click();
    });
}

}  // namespace fotodesk::testing
