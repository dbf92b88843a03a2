#pragma once

#include <QString>
#include <functional>

#include "history/SpreadsheetExport.h"

class QWidget;

namespace fotodesk::ui {

// Asks the operator where to save a spreadsheet, starting at the proposed file; an empty text
// when cancelled. Windows hold one so that tests can answer in place of the dialog.
using ExportFileChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

// The desktop's save dialog for spreadsheets; asks before replacing an existing file.
QString ChooseExportFile(QWidget* parent, const QString& proposed);

// The window's chooser in the form the export asks it: a path, or nothing when cancelled.
SpreadsheetExport::FileChooser ExportFileChoice(ExportFileChooser chooser, QWidget* parent);

}  // namespace fotodesk::ui
