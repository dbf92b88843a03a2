/*
 * Shows the desktop save dialog for a spreadsheet, and turns any chooser of that shape into the
 * path-based chooser the export asks. An empty text from the chooser means nothing was chosen.
 */
#include "ExportFileChooser.h"

#include <QFileDialog>
#include <QStringList>

#include "common/QtText.h"

namespace fotodesk::ui {

QString ChooseExportFile(QWidget* parent, const QString& proposed) {
    QFileDialog dialog(parent, QStringLiteral("导出到Excel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("Excel表格 (*.xls *.xlsx)"), QStringLiteral("所有文件 (*)")});
    // A name typed without an ending still opens in the spreadsheet program.
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList files = dialog.selectedFiles();
    // A dialog that was accepted but holds no selected file gives an empty text, as a cancel does.
    return files.isEmpty() ? QString() : files.front();
}

SpreadsheetExport::FileChooser ExportFileChoice(ExportFileChooser chooser, QWidget* parent) {
    // The chooser and the parent pointer are copied into the lambda, so the parent must outlive
    // the returned chooser. Paths cross to and from Qt text through ToQt and FromQt.
    return [chooser = std::move(chooser),
            parent](const std::filesystem::path& proposed) -> std::optional<std::filesystem::path> {
        const QString chosen = chooser(parent, ToQt(proposed.string()));
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        return std::filesystem::path(FromQt(chosen));
    };
}

}  // namespace fotodesk::ui
