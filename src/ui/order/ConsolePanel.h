#pragma once

#include <QGroupBox>

namespace fotodesk::ui {

// The group "控制台": the buttons that open the area and photo selection billing dialogs.
class ConsolePanel : public QGroupBox {
    Q_OBJECT
public:
    enum ControlIds {
        kGroup = 1082,
        kPhotoPick = 1008,
        kScanArea = 1015,
        kIrregularArea = 1020,
    };

    explicit ConsolePanel(QWidget* parent = nullptr);

signals:
    void scanAreaRequested();
    void photoPickRequested();
    void irregularAreaRequested();
};

}  // namespace fotodesk::ui
