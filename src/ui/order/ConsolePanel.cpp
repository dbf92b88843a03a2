/*
 * Shows the console group box: three icon buttons in a row, pushed to the left by a trailing
 * stretch. Each button's click is forwarded unchanged to its own request signal, so the panel
 * holds no state and opens nothing itself.
 */
#include "ConsolePanel.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "common/CommandButton.h"
#include "common/ControlId.h"

namespace fotodesk::ui {
namespace {

// Wraps IconCommandButton to give this panel's buttons one look: 20-pixel icons, a tooltip and a
// minimum size of 136 by 32.
QPushButton* MakeButton(QWidget* parent, int id, const char* text, const char* objectName,
                        const char* themeIcon, const char* toolTip) {
    auto* button = IconCommandButton(text, id, objectName, themeIcon, parent);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(QString::fromUtf8(toolTip));
    button->setMinimumSize(136, 32);
    return button;
}

}  // namespace

ConsolePanel::ConsolePanel(QWidget* parent) : QGroupBox(QStringLiteral("控制台"), parent) {
    // The group box itself carries a control id, with its title as the accessible text.
    SetControlId(this, kGroup, QStringLiteral("consoleGroup"), title());

    auto* scan = MakeButton(this, kScanArea, "扫描面积开单", "scanAreaButton", "folder-open",
                            "扫描文件夹中的照片，按面积开单");
    auto* pick = MakeButton(this, kPhotoPick, "选片开单", "photoPickButton", "image-x-generic",
                            "浏览缩略图选片，按业务开单");
    auto* irregular = MakeButton(this, kIrregularArea, "不规则面积开单", "irregularAreaButton",
                                 "accessories-text-editor", "输入尺寸，按不规则面积开单");
    connect(scan, &QPushButton::clicked, this, &ConsolePanel::scanAreaRequested);
    connect(pick, &QPushButton::clicked, this, &ConsolePanel::photoPickRequested);
    connect(irregular, &QPushButton::clicked, this, &ConsolePanel::irregularAreaRequested);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 8);
    layout->setSpacing(12);
    layout->addWidget(scan);
    layout->addWidget(pick);
    layout->addWidget(irregular);
    layout->addStretch(1);
}

}  // namespace fotodesk::ui
