#pragma once

#include <QDialog>

namespace fotodesk::ui {

// The about box: icon, program name, maker and version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace fotodesk::ui
