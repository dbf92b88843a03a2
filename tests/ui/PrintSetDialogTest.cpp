/*
 * Exercises the print settings dialog as an operator would. It opens over a temporary data folder
 * and writes print.ini, and its edits, combos, check boxes and font links change both the stored
 * settings and the preview canvas. Edits take effect only when focus leaves them, so values are
 * typed through Type, which needs the active window that Show provides. PreviewRecord and
 * PreviewTexts redraw the preview's sample receipt onto a recording canvas and return what was
 * drawn. Page sizes are compared in pixels through PageSize, confirmed settings are read back
 * through ProfileFile, LoadPrintSettings and EscPosSettings, and one test prints a receipt from
 * them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "RecordingCanvas.h"
#include "ScriptedPrompter.h"
#include "TempFolder.h"
#include "UiTestSupport.h"
#include "common/ProfileFile.h"
#include "print/CPrintPreviewCanvas.h"
#include "print/CPrintPreviewPane.h"
#include "print/CPrintSetDlg.h"
#include "print/EscPosPrinterBox.h"
#include "print/PrintOrderReceipt.h"

using namespace fotodesk;
using namespace fotodesk::ui;
using fotodesk::testing::SaveScreenshot;

namespace {

// The check boxes of the receipt elements and the font links beside them.
const int kElementChecks[] = {1043, 1044, 1045, 1069, 1056, 1049, 1057, 1050, 1065,
                              1058, 1061, 1071, 1067, 1076, 1072, 1046, 1047, 1048};
// Order matters: the n-th link edits font slot n counting from 1. So 1052 edits slot 1, stored as
// FontFSize1 and used for the title, and 1077 edits slot 17.
const int kFontLinks[] = {1052, 1053, 1054, 1055, 1059, 1060, 1062, 1051, 1063,
                          1064, 1066, 1068, 1070, 1073, 1074, 1075, 1077};

using testing::Control;

// Enters the text over the edit's content as the operator does (an input method for Chinese)
// and leaves the edit with the tab key.
void Type(QWidget* dialog, int id, const QString& text) {
    // Selecting everything first makes the text replace the old content. insert commits the whole
    // text at once, as an input method does, instead of key by key.
    auto* edit = Control<QLineEdit>(dialog, id);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
    // Tab moves focus out of the edit, which is the moment the dialog applies the value.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// What the preview draws, one line per text.
QString PreviewRecord(CPrintSetDlg& dialog) {
    fotodesk::testing::RecordingCanvas recording;
    // The canvas draws its sample receipt onto the recording canvas. Each drawn text becomes one
    // record line of the form "text x,y [size weight face] text", which the patterns below rely
    // on.
    dialog.canvas()->drawReceipt(recording);
    return QString::fromStdString(recording.record());
}

// The preview's texts joined in the order they are drawn, so a wrapped text reads whole.
QString PreviewTexts(CPrintSetDlg& dialog) {
    fotodesk::testing::RecordingCanvas recording;
    dialog.canvas()->drawReceipt(recording);
    std::string joined;
    for (const auto& text : recording.texts()) {
        // The texts are joined without separators, so a text wrapped over several lines matches as
        // one string.
        joined += text.text;
    }
    return QString::fromStdString(joined);
}

// Shows the dialog as the operator sees it, active, so focus moves between its edits.
void Show(CPrintSetDlg& dialog) {
    dialog.show();
    dialog.activateWindow();
    // Without an active window, setFocus and Tab do not move focus, so an edit would never be left
    // and its value never applied.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

ReceiptData Order() {
    ReceiptLine line;
    line.category = "数码冲印";
    line.service = "6寸";
    line.unitPrice = "0.90";
    line.quantity = "20";
    // The subtotal equals the amount in the amounts line, so counting 18.88 in the printed text
    // shows whether the subtotal column was printed.
    line.subtotal = "18.88";
    line.remark = "加急";
    ReceiptData data;
    data.orderNumber = "20240315093012";
    data.customer = "guest";
    data.lines = {line};
    data.countAndAreaLine = "总数:20   总面积:0.0000";
    data.amountsLine = "金额:18.88  优惠:0.00  应收:18.88";
    data.cashLine = "收现:20.00  找零：1.12";
    data.balanceLine = "预存款余额:0.00  欠款总额:0.00";
    data.timeLine = "时间:2024-03-15 09:30:12";
    data.remarkLine = "备注:";
    return data;
}

QSize PageSize(const CPrintSetDlg& dialog, int widthTenthsMm, int heightTenthsMm) {
    // Converts tenths of a mm to pixels and rounds down: 2100 tenths at 96 dpi is 2100 × 96 / 254
    // = 793.
    return QSize(widthTenthsMm * dialog.horizontalDpi() / 254,
                 heightTenthsMm * dialog.verticalDpi() / 254);
}

}  // namespace

class PrintSetDialogTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithoutPrintIniShowingTheDefaultsAndCancelKeepsThem() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        // The defaults are on disk before anything is confirmed.
        QVERIFY(std::filesystem::exists(dir / "print.ini"));
        Show(dialog);
        SaveScreenshot(&dialog, QStringLiteral("print-settings-a4"));

        QCOMPARE(dialog.windowTitle(), QStringLiteral("打印信息设置"));
        auto* paper = Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType);
        // Four presets plus 自定义 make five choices.
        QCOMPARE(paper->count(), 5);
        QCOMPARE(paper->currentText(), QStringLiteral("A4纸"));
        QCOMPARE(Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperWidth)->text(),
                 QStringLiteral("2100"));
        QVERIFY(!Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperWidth)->isEnabled());
        QVERIFY(!Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperHeight)->isEnabled());
        QVERIFY(Control<QRadioButton>(&dialog, CPrintSetDlg::kPortrait)->isChecked());
        QCOMPARE(Control<QLineEdit>(&dialog, CPrintSetDlg::kGreeting)->text(),
                 QStringLiteral("感谢惠顾！欢迎下次再来！"));
        for (int id : kElementChecks) {
            QVERIFY2(Control<QCheckBox>(&dialog, id)->isChecked(), qPrintable(QString::number(id)));
        }
        auto* customSize = Control<QCheckBox>(&dialog, CPrintSetDlg::kCustomSize);
        // The custom size box stays checked but is never shown.
        QVERIFY(customSize->isChecked() && customSize->isHidden());
        for (int id : kFontLinks) {
            auto* link = Control<QLabel>(&dialog, id);
            // Each font link looks like a hyperlink: the text "A...", a pointing hand cursor and
            // an underline in its style sheet.
            QCOMPARE(link->text(), QStringLiteral("A..."));
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(link->styleSheet().contains(QStringLiteral("underline")));
            QVERIFY(link->isVisible());
        }
        QCOMPARE(dialog.canvas()->size(), PageSize(dialog, 2100, 2970));
        QVERIFY(PreviewRecord(dialog).contains(QStringLiteral("感谢惠顾！欢迎下次再来！")));

        Control<QPushButton>(&dialog, CPrintSetDlg::kCancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // After Cancel, the settings equal those in defaults.ini. They are compared as loaded
        // values at 600 dpi, not as file text.
        QCOMPARE(LoadPrintSettings(dir / "print.ini", 600, 600),
                 LoadPrintSettings(dir / "defaults.ini", 600, 600));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void paperTypeAndOrientationShapeThePage() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        auto* paper = Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType);
        auto* width = Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperWidth);
        auto* height = Control<QLineEdit>(&dialog, CPrintSetDlg::kPaperHeight);

        struct Case {
            QString type;
            QString width;
            QString height;
        } presets[] = {
            {QStringLiteral("58mm 热敏纸卷"), QStringLiteral("580"), QStringLiteral("1932")},
            {QStringLiteral("80mm 热敏纸卷"), QStringLiteral("800"), QStringLiteral("1932")},
            {QStringLiteral("16开纸"), QStringLiteral("1840"), QStringLiteral("2600")},
            {QStringLiteral("A4纸"), QStringLiteral("2100"), QStringLiteral("2970")}};
        for (const Case& c : presets) {
            // Each preset fills in and locks width and height, and resizes the canvas to match.
            paper->setCurrentText(c.type);
            QCOMPARE(width->text(), c.width);
            QCOMPARE(height->text(), c.height);
            QVERIFY(!width->isEnabled() && !height->isEnabled());
            QCOMPARE(dialog.canvas()->size(), PageSize(dialog, c.width.toInt(), c.height.toInt()));
        }

        // 横向 turns the page; a preset chosen then keeps it turned.
        Control<QRadioButton>(&dialog, CPrintSetDlg::kLandscape)->click();
        // Landscape swaps the sides: A4 becomes 2970 by 2100 tenths.
        QCOMPARE(dialog.canvas()->size(), PageSize(dialog, 2970, 2100));
        paper->setCurrentText(QStringLiteral("58mm 热敏纸卷"));
        QCOMPARE(dialog.canvas()->size(), PageSize(dialog, 1932, 580));
        Control<QRadioButton>(&dialog, CPrintSetDlg::kPortrait)->click();
        QCOMPARE(dialog.canvas()->size(), PageSize(dialog, 580, 1932));

        // 自定义 keeps the size and lets it be typed; it counts once the edit is left.
        paper->setCurrentText(QStringLiteral("自定义"));
        QVERIFY(width->isEnabled() && height->isEnabled());
        // 自定义 starts from the size the last preset left, 580 wide, and unlocks both edits.
        QCOMPARE(width->text(), QStringLiteral("580"));
        Type(&dialog, CPrintSetDlg::kPaperWidth, QStringLiteral("1000"));
        Type(&dialog, CPrintSetDlg::kPaperHeight, QStringLiteral("1500"));
        // The canvas takes the typed size only after each edit has been left by Tab.
        QCOMPARE(dialog.canvas()->size(), PageSize(dialog, 1000, 1500));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void aRollFitsTheColumnsAndThePreviewShowsTheReceiptInsideThePage() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        // The nine column width edits. The form reads 1034 as the product width and 1038 as the
        // total width, as checked below.
        const int columnEdits[] = {1033, 1034, 1035, 1036, 1037, 1027, 1028, 1038, 1039};
        Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)
            ->setCurrentText(QStringLiteral("58mm 热敏纸卷"));
        // Nine columns of 200 do not fit the 540 between the margins: 60 each.
        for (int id : columnEdits) {
            // 580 tenths less the default margins leaves 540, and 540 / 9 = 60, so every column is
            // shrunk to 60 to fit.
            QCOMPARE(Control<QLineEdit>(&dialog, id)->text(), QStringLiteral("60"));
        }
        QCOMPARE(dialog.form().text(printini::kTotalWidth), "60");
        SaveScreenshot(&dialog, QStringLiteral("print-settings-58mm-fitted"));
        // The preview's sample receipt: no text past the page's right margin.
        fotodesk::testing::RecordingCanvas recording;
        dialog.canvas()->drawReceipt(recording);
        // The page rectangle's right edge in canvas pixels. Every drawn text, from x to x plus its
        // width, must end at or before it.
        const int right = dialog.canvas()->page().rect.right;
        for (const auto& text : recording.texts()) {
            QVERIFY2(text.x + text.width <= right, text.text.c_str());
        }
        // Set by hand afterwards, a width stays as typed.
        Type(&dialog, 1034, QStringLiteral("300"));
        // A width typed after the fit is stored as typed and is not fitted again.
        QCOMPARE(dialog.form().text(printini::kProductWidth), "300");
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // How the printer confirms a receipt is chosen from the keyboard and stored as StatusQuery;
    // a stored value the program does not know shows, and is saved as, the default.
    void theConfirmationChoiceIsStoredAsTheStatusQueryKey() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        {
            // The block destroys the first dialog before print.ini is read, and leaves the name
            // free for the second dialog.
            CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
            Show(dialog);
            auto* confirmation = Control<QComboBox>(&dialog, EscPosPrinterBox::kConfirmation);
            // Index 0 is the default, and the combo stays disabled while the system printer mode
            // is selected.
            QCOMPARE(confirmation->currentText(), QStringLiteral("等打印机读完并断开连接"));
            QVERIFY(!confirmation->isEnabled());
            Control<QComboBox>(&dialog, EscPosPrinterBox::kMode)
                ->setCurrentText(QStringLiteral("ESC/POS"));
            QVERIFY(confirmation->isEnabled());
            confirmation->setFocus();
            // Down selects the next entry, index 1, which is stored as "1".
            QTest::keyClick(confirmation, Qt::Key_Down);
            QCOMPARE(confirmation->currentText(), QStringLiteral("查询打印机状态（DLE EOT）"));
            Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
        }
        QCOMPARE(ProfileFile(dir / "print.ini").readString("EscPos", "StatusQuery", "?"),
                 std::string("1"));
        QCOMPARE(EscPosSettings::Load(dir / "print.ini").confirmation,
                 EscPosConfirmation::StatusQuery);

        ProfileFile(dir / "print.ini").writeString("EscPos", "StatusQuery", "7");
        {
            CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
            // The unknown stored value 7 shows as index 0, and confirming writes "0" back.
            QCOMPARE(Control<QComboBox>(&dialog, EscPosPrinterBox::kConfirmation)->currentIndex(),
                     0);
            Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
        }
        QCOMPARE(ProfileFile(dir / "print.ini").readString("EscPos", "StatusQuery", "?"),
                 std::string("0"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void theReceiptPrinterGroupEditsTheEscPosSection() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        auto* mode = Control<QComboBox>(&dialog, EscPosPrinterBox::kMode);
        auto* connection = Control<QComboBox>(&dialog, EscPosPrinterBox::kConnection);
        auto* device = Control<QLineEdit>(&dialog, EscPosPrinterBox::kDevice);
        auto* columns = Control<QComboBox>(&dialog, EscPosPrinterBox::kColumns);
        auto* cut = Control<QComboBox>(&dialog, EscPosPrinterBox::kCut);
        auto* drawer = Control<QComboBox>(&dialog, EscPosPrinterBox::kCashDrawer);
        // A new file prints through the printer dialog; the printer's fields wait for ESC/POS.
        QCOMPARE(mode->currentText(), QStringLiteral("系统打印机（打印对话框）"));
        // The device and drawer fields stay disabled until ESC/POS is chosen.
        QVERIFY(!device->isEnabled() && !drawer->isEnabled());
        mode->setCurrentText(QStringLiteral("ESC/POS"));
        QVERIFY(device->isEnabled() && drawer->isEnabled() && cut->isEnabled());
        connection->setCurrentText(QStringLiteral("网络打印机"));
        // The network connection changes the device edit's hint to an address and port.
        QCOMPARE(device->placeholderText(), QStringLiteral("地址:端口，如 192.168.1.100:9100"));
        device->setFocus();
        // Typed with blanks around it. The saved device has no blanks, as the check of
        // saved.device below shows.
        QTest::keyClicks(device, QStringLiteral(" 192.168.1.50:9100 "));
        // Drawer index 1 is saved as CashDrawer::Pin2.
        drawer->setCurrentIndex(1);
        cut->setCurrentText(QStringLiteral("全切"));
        // The roll sets the characters a line.
        Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)
            ->setCurrentText(QStringLiteral("80mm 热敏纸卷"));
        // Each roll sets the characters per line, 48 for 80 mm and 32 for 58 mm. The last choice
        // is the one saved.
        QCOMPARE(columns->currentText(), QStringLiteral("48"));
        Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)
            ->setCurrentText(QStringLiteral("58mm 热敏纸卷"));
        QCOMPARE(columns->currentText(), QStringLiteral("32"));
        SaveScreenshot(&dialog, QStringLiteral("print-settings-escpos"));
        Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        const EscPosSettings saved = EscPosSettings::Load(dir / "print.ini");
        QVERIFY(saved.usesEscPos());
        QCOMPARE(saved.connection, EscPosConnection::Network);
        QCOMPARE(saved.device, std::string("192.168.1.50:9100"));
        QCOMPARE(saved.columns, 32);
        QCOMPARE(saved.cut, EscPosCut::Full);
        QCOMPARE(saved.drawer, CashDrawer::Pin2);

        // Opened again, the group shows what was saved; an odd line width stays listed.
        ProfileFile(dir / "print.ini").writeString("EscPos", "Columns", "42");
        CPrintSetDlg again(DataFolder(dir.path()), prompter);
        // Mode index 1 is ESC/POS, as it was saved.
        QCOMPARE(Control<QComboBox>(&again, EscPosPrinterBox::kMode)->currentIndex(), 1);
        QCOMPARE(Control<QLineEdit>(&again, EscPosPrinterBox::kDevice)->text(),
                 QStringLiteral("192.168.1.50:9100"));
        QCOMPARE(Control<QComboBox>(&again, EscPosPrinterBox::kColumns)->currentText(),
                 QStringLiteral("42"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void editsAndChecksRefreshThePreview() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        const QString before = PreviewRecord(dialog);
        // Record lines end in "] text\n", so these match the 小计 header and the sample amount 10.5
        // exactly, not as part of a longer text.
        QVERIFY(before.contains(QStringLiteral("] 小计\n")));
        QVERIFY(before.contains(QStringLiteral("] 10.5\n")));

        // A width of 0 takes the column out of the header and the sample line once the edit
        // is left; typing alone changes nothing yet.
        auto* subtotal = Control<QLineEdit>(&dialog, 1038);
        subtotal->setFocus();
        subtotal->selectAll();
        QTest::keyClicks(subtotal, QStringLiteral("0"));
        // While the edit still has focus, the preview is identical to before.
        QCOMPARE(PreviewRecord(dialog), before);
        QTest::keyClick(subtotal, Qt::Key_Tab);
        QString after = PreviewRecord(dialog);
        QVERIFY(!after.contains(QStringLiteral("] 小计\n")));
        QVERIFY(!after.contains(QStringLiteral("] 10.5\n")));
        // The remark column, drawn cut as 备注.., is still there after the subtotal column goes.
        QVERIFY(after.contains(QStringLiteral("] 备注..\n")));

        // One-line mode without the order number puts the customer at the left margin.
        const int left = dialog.canvas()->page().rect.left;
        // Once 1044 is cleared, the order number is not drawn, and the pattern requires the
        // customer's text to start at x equal to the page's left edge.
        Control<QCheckBox>(&dialog, 1044)->click();
        after = PreviewRecord(dialog);
        QVERIFY(!after.contains(QStringLiteral("单号:1000001")));
        QVERIFY2(after.contains(QRegularExpression(
                     QStringLiteral("text %1,\\d+ \\[[^]]*\\] 客户名称:散客").arg(left))),
                 qPrintable(after));

        // A new margin and title go in when their edits are left.
        Type(&dialog, CPrintSetDlg::kShopTitle, QStringLiteral("明图影楼"));
        Type(&dialog, CPrintSetDlg::kMarginLeft, QStringLiteral("100"));
        // 100 tenths of a mm is 10 mm: at 96 dpi, 100 × 96 / 254 = 37 pixels.
        QCOMPARE(dialog.canvas()->page().rect.left, 100 * dialog.horizontalDpi() / 254);
        QVERIFY(PreviewRecord(dialog).contains(QStringLiteral("] 明图影楼\n")));

        // Every element's check box hides it.
        for (int id : kElementChecks) {
            Control<QCheckBox>(&dialog, id)->setChecked(false);
        }
        // With every element unchecked, the preview draws nothing at all.
        QCOMPARE(PreviewRecord(dialog), QString());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void fontLinksStoreTheChosenFontInTenthsOfAPoint() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        QFont offered;
        std::optional<QFont> answer;
        // Replaces the font dialog. It records the font offered and returns answer, where an empty
        // optional stands for a cancel.
        dialog.setFontPicker([&](QWidget*, const QFont& initial) {
            offered = initial;
            return answer;
        });

        // Cancelled: nothing changes.
        QTest::mouseClick(Control<QLabel>(&dialog, 1052), Qt::LeftButton);
        // The stored text starts with the size in tenths (120 is 12 points), its fifth field is
        // the weight (400), and its last field is the face. A cancel leaves all of it unchanged.
        QCOMPARE(offered.pointSizeF(), 12.0);  // 120 tenths
        QCOMPARE(dialog.form().fontText(1), "120,0,0,0,400,0,0,0,134,3,2,1,49,黑体");

        // A face with blanks, bold, 15.5 points: stored whole, with its size in tenths.
        QFont chosen(QStringLiteral("Noto Serif CJK SC"));
        chosen.setPointSizeF(15.5);
        chosen.setWeight(QFont::Bold);
        answer = chosen;
        QTest::mouseClick(Control<QLabel>(&dialog, 1052), Qt::LeftButton);
        // 15.5 points is stored as 155 and bold as 700. The face name, blanks and all, is kept
        // whole after the last comma.
        QCOMPARE(dialog.form().fontText(1), "155,0,0,0,700,0,0,0,134,3,2,1,49,Noto Serif CJK SC");
        // The preview draws the title in it (15 whole points at the screen's resolution).
        const int height = (15 * dialog.verticalDpi() + 36) / 72;
        QVERIFY2(PreviewRecord(dialog).contains(
                     QStringLiteral("[%1 700 Noto Serif CJK SC] 晨星后期制作").arg(height)),
                 qPrintable(PreviewRecord(dialog)));

        // The last link is the deposit balance line's font; the chooser starts from 9 points.
        chosen.setPointSizeF(11);
        chosen.setWeight(QFont::Normal);
        answer = chosen;
        QTest::mouseClick(Control<QLabel>(&dialog, 1077), Qt::LeftButton);
        QCOMPARE(offered.pointSizeF(), 9.0);
        // Slot 17 takes the new font, while slot 16 keeps its default of 90 tenths.
        QCOMPARE(dialog.form().fontText(17), "110,0,0,0,400,0,0,0,134,3,2,1,2,Noto Serif CJK SC");
        QCOMPARE(dialog.form().fontText(16), "90,0,0,0,400,0,0,0,134,3,2,1,2,宋体");
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // A new user's first setup: a 58 mm roll without the 小计 column and a larger title.
    void confirmedSettingsArePrintedOnTheNextReceipt() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        {
            CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
            Show(dialog);
            Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)
                ->setCurrentText(QStringLiteral("58mm 热敏纸卷"));
            // The roll has room for 品名, 数量 and 小计 only: the others are set to 0.
            for (int id : {1033, 1036, 1037, 1027, 1028, 1039}) {
                Type(&dialog, id, QStringLiteral("0"));
            }
            Type(&dialog, 1034, QStringLiteral("240"));
            Type(&dialog, 1035, QStringLiteral("80"));
            // The total width, 1038, is cleared as well, which the stored TotalWidth of 0
            // confirms.
            Type(&dialog, 1038, QStringLiteral("0"));
            QFont title(QStringLiteral("Noto Serif CJK SC"));
            title.setPointSize(14);
            title.setWeight(QFont::Bold);
            // The picker always returns the 14 point bold face, so clicking 1052 stores it in slot
            // 1.
            dialog.setFontPicker([title](QWidget*, const QFont&) { return title; });
            QTest::mouseClick(Control<QLabel>(&dialog, 1052), Qt::LeftButton);
            SaveScreenshot(&dialog, QStringLiteral("print-settings-58mm"));
            Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        ProfileFile ini(dir / "print.ini");
        QCOMPARE(ini.readString("Setting", "PaperWidth", ""), "580");
        QCOMPARE(ini.readString("Setting", "TotalWidth", ""), "0");
        // 14 points is stored as 140 tenths, with weight 700.
        QCOMPARE(ini.readString("Setting", "FontFSize1", ""),
                 "140,0,0,0,700,0,0,0,134,3,2,1,49,Noto Serif CJK SC");

        const QString pdf = QString::fromStdString((dir / "receipt.pdf").string());
        QCOMPARE(PrintOrderReceiptToPdf(DataFolder(dir.path()), Order(), pdf),
                 PrintOutcome::Printed);
        testing::SavePageImage(pdf, QStringLiteral("print-settings-58mm-receipt"));
        const QString text = testing::PdfText(pdf);
        for (const char* expected : {"晨星后期制作", "品名", "数量", "数码冲印-6寸", "20",
                                     "应收:18.88", "感谢惠顾！欢迎下次再来！"}) {
            QVERIFY2(
                text.contains(QString::fromUtf8(expected)),
                qPrintable(QString::fromUtf8(expected) + QStringLiteral(" missing:\n") + text));
        }
        // The headers and values of the zero-width columns must not print: the unit price 0.90 and
        // the remark 加急 among them.
        for (const char* hidden : {"小计", "加工类型", "单价", "0.90", "加急"}) {
            QVERIFY2(!text.contains(QString::fromUtf8(hidden)),
                     qPrintable(QString::fromUtf8(hidden) + QStringLiteral(" printed:\n") + text));
        }
        // The order line's subtotal is gone; the same amount stays in the amounts line only.
        QCOMPARE(text.count(QStringLiteral("18.88")), 2);  // 金额 and 应收
        // The 58 mm roll, as long as the receipt's lines: far less than the preset's 548 points.
        const QString info = testing::RunTool(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+164 x ([0-9.]+) pts")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // 548 / 1.5 ≈ 365 points, well below the preset's full length.
        QVERIFY2(size.captured(1).toDouble() < 548 / 1.5, qPrintable(info));
        // The title is set in the chosen bold serif face.
        const QString fonts = testing::RunTool(QStringLiteral("pdffonts"), {pdf});
        // pdffonts lists the embedded font names, which run the face's words together. A -Bold
        // suffix shows the bold face was embedded.
        QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral("NotoSerifCJK\\S*-Bold"))),
                 qPrintable(fonts));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void badInputNeitherCrashesNorGetsLost() {
        fotodesk::testing::TempFolder dir;
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)
            ->setCurrentText(QStringLiteral("自定义"));
        // The scrolling pane that holds the preview canvas.
        auto* pane = Control<CPrintPreviewPane>(&dialog, CPrintSetDlg::kPreviewPane);

        // Absurd sizes give a page between 10 mm and 5 m, and the pane scrolls over all of it.
        struct Case {
            QString size;
            int tenthsMm;
        } cases[] = {{QStringLiteral("0"), 100},
                     {QStringLiteral("-5"), 100},
                     {QStringLiteral("abc"), 100},
                     {QStringLiteral("100000"), 50000},
                     {QStringLiteral("3000"), 3000}};
        for (const Case& c : cases) {
            Type(&dialog, CPrintSetDlg::kPaperWidth, c.size);
            Type(&dialog, CPrintSetDlg::kPaperHeight, c.size);
            // 0, -5 and abc become the 100-tenth minimum (10 mm), 100000 is capped at 50000 (5 m),
            // and 3000 is kept.
            QCOMPARE(dialog.canvas()->size(), PageSize(dialog, c.tenthsMm, c.tenthsMm));
            // Lets the pane update its scroll ranges after the canvas is resized, before the bars
            // are moved.
            QApplication::processEvents();
            // Scrolled to the end, the canvas's bottom-right pixel must lie inside the viewport,
            // which shows that the scroll range covers the whole page.
            pane->horizontalScrollBar()->setValue(pane->horizontalScrollBar()->maximum());
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
            const QPoint corner = dialog.canvas()->mapTo(
                pane->viewport(),
                QPoint(dialog.canvas()->width() - 1, dialog.canvas()->height() - 1));
            QVERIFY2(pane->viewport()->rect().contains(corner), qPrintable(c.size));
            // Painting a corner of even the largest page must complete.
            dialog.canvas()->grab(QRect(0, 0, 50, 50));  // paints without trouble
        }
        SaveScreenshot(&dialog, QStringLiteral("print-settings-custom-3000"));

        // Non-numeric text is stored as typed and reads as 0.
        Type(&dialog, CPrintSetDlg::kMarginLeft, QStringLiteral("abc"));
        Type(&dialog, CPrintSetDlg::kLineGap, QStringLiteral("-7x"));
        // The margin "abc" reads as 0, so the page's left edge sits at pixel 0.
        QCOMPARE(dialog.canvas()->page().rect.left, 0);
        Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        ProfileFile ini(dir / "print.ini");
        // The raw text is stored as typed. PaperWidth holds 3000 from the last case.
        QCOMPARE(ini.readString("Setting", "PaperLeft", ""), "abc");
        QCOMPARE(ini.readString("Setting", "PaperWidth", ""), "3000");
        // At 254 dpi, tenths of a mm equal pixels, so PaperLeft is the stored text read as a
        // number: 0.
        QCOMPARE(LoadPrintSettings(dir / "print.ini", 254, 254).PaperLeft, 0);
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void aPrintIniThatCannotBeWrittenIsReportedOnConfirm() {
        fotodesk::testing::TempFolder dir;
        // A folder in its place: neither the defaults nor the settings can be written.
        std::filesystem::create_directory(dir / "print.ini");
        fotodesk::testing::ScriptedPrompter prompter;
        // The only expected message. Construction also cannot write the defaults, yet it must
        // report nothing, or this expectation would be used up before OK.
        prompter.expectTell(
            "提示",
            "打印设置没有保存：无法写入print.ini，请检查文件是否只读或文件夹是否可以写入。");
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        // The dialog still opens with the A4 defaults and a full preview, even though nothing can
        // be written.
        QCOMPARE(Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)->currentText(),
                 QStringLiteral("A4纸"));
        QVERIFY(PreviewRecord(dialog).contains(QStringLiteral("晨星后期制作")));
        Type(&dialog, CPrintSetDlg::kMarginTop, QStringLiteral("55"));
        Control<QPushButton>(&dialog, CPrintSetDlg::kOk)->click();
        // The dialog stays open with what was typed.
        QVERIFY(dialog.isVisible());
        QCOMPARE(Control<QLineEdit>(&dialog, CPrintSetDlg::kMarginTop)->text(),
                 QStringLiteral("55"));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void damagedPrintIniStillOpens() {
        fotodesk::testing::TempFolder dir;
        ProfileFile ini(dir / "print.ini");
        // A size that is not a number, a face made only of blanks, a non-numeric direction and a
        // line gap too large to read.
        ini.writeString("Setting", "FontFSize1", "abc,,");
        ini.writeString("Setting", "FontFSize2", "90,0,0,0,400,0,0,0,134,3,2,1,2,   ");
        ini.writeString("Setting", "PaperDirection", "x");
        ini.writeString("Setting", "LinebyLine", "99999999999");
        fotodesk::testing::ScriptedPrompter prompter;
        CPrintSetDlg dialog(DataFolder(dir.path()), prompter);
        Show(dialog);
        // "x" reads as 0: landscape. Missing width and height read as 1: 自定义.
        QVERIFY(Control<QRadioButton>(&dialog, CPrintSetDlg::kLandscape)->isChecked());
        QCOMPARE(Control<QComboBox>(&dialog, CPrintSetDlg::kPaperType)->currentText(),
                 QStringLiteral("自定义"));
        // The page is 10 mm wide: the customer continues over several lines, all of it there.
        QVERIFY(PreviewTexts(dialog).contains(QStringLiteral("客户名称:散客")));
        // Painting the whole canvas at its clamped 10 mm width must complete.
        dialog.canvas()->grab();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

QTEST_MAIN(PrintSetDialogTest)
#include "PrintSetDialogTest.moc"
