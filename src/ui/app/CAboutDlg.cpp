/*
 * Builds the about dialog: the program icon sits top-aligned beside a column holding the bold
 * program name and a maker line with the build's version, and a single OK button below accepts the
 * dialog.
 */
#include "CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ControlId.h"

namespace fotodesk::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("关于 fotodesk"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/fotodesk.png")).pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("明图影楼冲印开单软件"), this);
    name->setObjectName(QStringLiteral("productName"));
    QFont bold = name->font();
    bold.setBold(true);
    // The name is drawn at 1.3 times the label's inherited point size, so a 9 pt font becomes 11.7
    // pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    auto* maker = new QLabel(
        QStringLiteral("明图影楼 · 版本 %1").arg(QStringLiteral(FOTODESK_VERSION)), this);
    maker->setObjectName(QStringLiteral("makerLine"));

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(maker);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addWidget(icon, 0, Qt::AlignTop);
    // Stretch factor 1 gives the row's spare width to the text column rather than to the icon.
    row->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    SetControlId(ok, 1, QStringLiteral("okButton"), ok->text());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

}  // namespace fotodesk::ui
