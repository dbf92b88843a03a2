// libvips brings in glib, whose headers use "signals" as a name: they come before Qt's.
#include "TestImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "UiTestSupport.h"
#include "common/Clock.h"
#include "photo/CImagePreviewWnd.h"
#include "photo/CPhotoPickDlg.h"
#include "photo/FolderTreeModel.h"
#include "photo/PhotoBrowserPanel.h"
#include "photo/ProductionCopier.h"
#include "photo/ThumbnailListModel.h"

using namespace fotodesk;
using namespace fotodesk::ui;

namespace {

// Six readable photo names, in the order the folder lists them. The second mixes a space, Chinese
// text and both quote marks, so the listing, the remarks and the copy names all meet awkward
// characters. The tests pick photos by their row in this array, so the order matters.
const char* kGood[] = {"a.jpg", "B 照片 'x\".png", "c.jpg", "d.tif", "e.jpg", "f.jpg"};

// A customer's folder: six photos of different shapes and colours, one cut short, one empty
// and one file that is not an image.
void MakeShoot(const std::filesystem::path& folder) {
    // create_directories also makes any missing parents, so a nested customer path such as 客户/王五
    // can be passed in directly.
    std::filesystem::create_directories(folder);
    // Width and height for each good photo: landscape, portrait, square, wide, tall and a 3:2
    // frame. The preview tests rely on row 1 being 480 x 640 and row 3 being 800 x 300.
    const int sizes[][2] = {{640, 480}, {480, 640}, {600, 600}, {800, 300}, {300, 800}, {640, 427}};
    for (int i = 0; i < 6; ++i) {
        // The colour channels step with i so each thumbnail looks different. For i = 5 they are
        // 200, 50 and 215, so every channel stays within a byte. A failing QVERIFY here only
        // returns from this helper and records the failure; the calling test still runs on.
        QVERIFY(testing::WriteTestImage(folder / kGood[i], sizes[i][0], sizes[i][1],
                                        std::uint8_t(40 * i), std::uint8_t(200 - 30 * i),
                                        std::uint8_t(90 + 25 * i)));
    }
    // This file is written as a whole image first and then cut to half its length. It keeps a .jpg
    // name and a real header but cannot be decoded completely.
    QVERIFY(testing::WriteTestImage(folder / "g_damaged.jpg", 640, 480, 10, 10, 10));
    testing::TruncateToHalf(folder / "g_damaged.jpg");
    // A zero-byte file with an image extension. It is still listed, but it gets no thumbnail.
    testing::WriteBytes(folder / "h_empty.jpg", "");
    // This is not an image. The listing leaves it out, so the first test expects eight names, not
    // nine.
    testing::WriteBytes(folder / "notes.txt", "x");
}

using testing::Control;

// HOME (and with it the pictures folder) points at a test folder while it lives.
class HomeFolder {
public:
    // The old values are read before anything is overwritten, so the destructor can put them back.
    explicit HomeFolder(const std::filesystem::path& home)
        : oldHome_(qgetenv("HOME")), oldConfig_(qgetenv("XDG_CONFIG_HOME")) {
        // The home folder has to exist before HOME points at it. The start-folder test also makes
        // Pictures inside it.
        std::filesystem::create_directories(home);
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));
    }
    // This runs when the object leaves scope. In the start-folder test it is declared before both
    // dialogs, so it outlives them and HOME still points at the test folder while they close.
    ~HomeFolder() {
        qputenv("HOME", oldHome_);
        // An empty saved value is treated as unset, so the variable is removed rather than left
        // set to an empty string.
        if (oldConfig_.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        }
    }

private:
    // The saved values hold raw bytes from qgetenv, so they are restored exactly as they were
    // read.
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

// Returns the folder behind the tree's current row. FolderTreeModel::pathOf maps the selection
// back to a filesystem path, which the tests compare with the folder the browser is showing.
std::filesystem::path TreeFolder(CPhotoPickDlg& dialog) {
    auto* tree = Control<QTreeView>(&dialog, PhotoBrowserPanel::kFolderTree);
    return qobject_cast<FolderTreeModel*>(tree->model())->pathOf(tree->currentIndex());
}

// Collects the display names of the rows the model holds under parent. Only children that are
// already loaded are counted, so callers expand the item first or retry until the rows arrive.
QStringList SubfolderNames(FolderTreeModel* folders, const QModelIndex& parent) {
    QStringList names;
    for (int row = 0; row < folders->rowCount(parent); ++row) {
        names << folders->index(row, 0, parent).data().toString();
    }
    return names;
}

// Making a thumbnail row current is what drives the dialog's current photo and the preview window.
// The row numbers follow the listing order, which is kGood first, then the damaged file and the
// empty one.
void SelectPhoto(CPhotoPickDlg& dialog, int row) {
    QListView* list = dialog.browser()->thumbnailList();
    list->setCurrentIndex(list->model()->index(row, 0));
}

}  // namespace

// Each slot builds its own TestDatabase, scripted prompter and fixed clock. As a result, no
// settings, files or prompts carry over from one test to the next.
class PhotoPickDialogTest : public QObject {
    Q_OBJECT
private slots:
    void browsesSelectsAndSubmitsWithCopies() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        // The clock fields have no leading zeros. The default destination built from them
        // therefore ends in 2013-5-6选片/14-3-22.
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        const auto shoot = t.folder() / "客户" / "王五";
        MakeShoot(shoot);

        // Every test builds the dialog with the same arguments: the database, the prompter, the
        // clock, a data folder, a user name and false.
        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        // The dialog must be on screen before its child widgets and the preview window are
        // checked.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("选片开单"));

        // The opening state.
        QCOMPARE(Control<QComboBox>(&dialog, CPhotoPickDlg::kServiceType)->currentText(),
                 QStringLiteral("数码"));
        QCOMPARE(Control<QComboBox>(&dialog, CPhotoPickDlg::kCategory)->currentText(),
                 QStringLiteral("数码冲印"));
        QCOMPARE(Control<QComboBox>(&dialog, CPhotoPickDlg::kService)->currentText(),
                 QStringLiteral("5寸"));
        QCOMPARE(Control<QLineEdit>(&dialog, CPhotoPickDlg::kQuantity)->text(),
                 QStringLiteral("1"));
        QCOMPARE(Control<QSpinBox>(&dialog, CPhotoPickDlg::kQuantitySpin)->maximum(), 3000);
        QCOMPARE(Control<QLabel>(&dialog, CPhotoPickDlg::kTotalQuantity)->text(),
                 QStringLiteral("0"));
        QVERIFY(Control<QLineEdit>(&dialog, CPhotoPickDlg::kDestination)
                    ->text()
                    .endsWith(QStringLiteral("/2013-5-6选片/14-3-22")));
        QVERIFY(!Control<QCheckBox>(&dialog, CPhotoPickDlg::kCopyAfterSubmit)->isChecked());
        // Every one of these control ids has to be found on the dialog. If one is missing, its
        // number is printed as the failure message.
        for (int id : {1037, 1038, 1009, 1018, 1019, 1005, 1006, 1007, 1008, 1016, 1}) {
            QVERIFY2(FindControl(&dialog, id), qPrintable(QString::number(id)));
        }
        QCOMPARE(Control<QPushButton>(&dialog, CPhotoPickDlg::kSubmit)->text(),
                 QStringLiteral("确认提交"));

        // The folder lists its images at once; the pictures fill in.
        dialog.browser()->chooseFolder(shoot);
        // The expected listing is the six good names, then the damaged file and the empty file.
        // notes.txt is absent.
        QStringList expected;
        for (const char* name : kGood) {
            expected << QString::fromUtf8(name);
        }
        expected << QStringLiteral("g_damaged.jpg") << QStringLiteral("h_empty.jpg");
        QCOMPARE(dialog.browser()->names(), expected);
        // Thumbnails are made in the background. The test first waits for that work to stop,
        // allowing up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.browser()->makingThumbnails(), 20000);
        const ThumbnailListModel& thumbnails = dialog.browser()->thumbnails();
        // This waits until the last good photo has its thumbnail, in case results are still
        // arriving after the worker has stopped.
        QTRY_VERIFY(thumbnails.hasThumbnail(5));
        for (int i = 0; i < 6; ++i) {
            QVERIFY2(thumbnails.hasThumbnail(i), qPrintable(expected[i]));
        }
        // The half-cut file and the empty file get no thumbnail, but they keep their rows.
        QVERIFY(!thumbnails.hasThumbnail(6));
        QVERIFY(!thumbnails.hasThumbnail(7));

        // Without a current photo "增加" says so and adds nothing.
        prompter.expectTell("提示", CPhotoPickDlg::kNoPhotoMessage);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kAdd)->click();
        QVERIFY(dialog.selection().empty());

        // The whole folder at quantity 2, then one photo again, then 6寸 for one row.
        Control<QSpinBox>(&dialog, CPhotoPickDlg::kQuantitySpin)->setValue(2);
        Control<QCheckBox>(&dialog, CPhotoPickDlg::kWholeFolder)->setChecked(true);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kAdd)->click();
        QCOMPARE(dialog.selection().rows().size(), size_t(8));
        Control<QCheckBox>(&dialog, CPhotoPickDlg::kWholeFolder)->setChecked(false);
        // Adding a photo that is already in the selection does not add a row. Row 1 stays single,
        // and its quantity becomes 3 with the spin box still at 2.
        SelectPhoto(dialog, 1);
        QCOMPARE(dialog.currentPhoto(), expected[1]);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kAdd)->click();
        QCOMPARE(dialog.selection().rows()[1].quantity, std::string("3"));

        auto* grid = Control<QTableWidget>(&dialog, CPhotoPickDlg::kSelectionGrid);
        QCOMPARE(grid->rowCount(), 8);
        // Column 8 is the last one checked, headed with the path. Column 3 holds the service and
        // column 5 the price, as the checks below show.
        QCOMPARE(grid->horizontalHeaderItem(8)->text(), QStringLiteral("路径"));
        auto* service = Control<QComboBox>(&dialog, CPhotoPickDlg::kService);
        service->setCurrentIndex(service->findText(QStringLiteral("6寸")));
        Control<QSpinBox>(&dialog, CPhotoPickDlg::kQuantitySpin)->setValue(1);
        // Modify rewrites only the current row. Here the service on row 2 becomes 6寸 and the
        // quantity becomes 1.
        grid->setCurrentCell(2, 3);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kModify)->click();
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("6寸"));
        QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("1.00"));  // the 5寸 price stays
        // The later row is deleted first so that row 6 still means the damaged file when it is
        // deleted next. Deleting row 6 first would move the empty file up into row 6.
        grid->setCurrentCell(7, 0);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kDelete)->click();  // the empty file
        grid->setCurrentCell(6, 0);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kDelete)->click();  // the damaged one
        // After the deletions, the quantities left are 2, 3, 1, 2, 2 and 2, which sum to 12. At
        // 1.00 each, the total comes to 12.00, including the row now marked 6寸.
        QCOMPARE(Control<QLabel>(&dialog, CPhotoPickDlg::kTotalQuantity)->text(),
                 QStringLiteral("12"));
        QCOMPARE(Control<QLabel>(&dialog, CPhotoPickDlg::kTotalAmount)->text(),
                 QStringLiteral("12.00"));
        // The resize and the short wait let the layout settle before the screenshot is saved.
        dialog.resize(1060, 700);
        SelectPhoto(dialog, 0);
        QTest::qWait(50);
        testing::SaveScreenshot(&dialog, QStringLiteral("photo-pick-dialog"));

        // Submit with copying on: the lines come back and the copies carry their services.
        const auto destination = t.folder() / "出片";
        // The destination is redirected into the test folder, so the copies land in a place this
        // test can check.
        Control<QLineEdit>(&dialog, CPhotoPickDlg::kDestination)
            ->setText(QString::fromStdString(destination.string()));
        Control<QCheckBox>(&dialog, CPhotoPickDlg::kCopyAfterSubmit)->setChecked(true);
        // Ticking the copy box is saved to Bak.ini in the test folder straight away, before
        // anything is submitted.
        QVERIFY(PhotoSettings(t.folder() / "Bak.ini").copyAfterSelect());
        // After copying, the copier asks its done question. The script answers no.
        prompter.expectAsk("提示", ProductionCopier::kDoneQuestion, false);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kSubmit)->click();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
        // Submit accepts the dialog, and orderLines() then holds one line for each remaining grid
        // row, which is 6.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const auto& lines = dialog.orderLines();
        QCOMPARE(lines.size(), size_t(6));
        // The remark is the last folder name, then a slash, then the file name.
        QCOMPARE(lines[1][OrderLine::kRemark], std::string("王五/B 照片 'x\".png"));
        QCOMPARE(lines[1][OrderLine::kQuantity], std::string("3"));
        // The subtotal is the quantity times the 1.00 price: 3 x 1.00 = 3.00.
        QCOMPARE(lines[1][OrderLine::kSubtotal], std::string("3.00"));
        QCOMPARE(lines[2][OrderLine::kService], std::string("6寸"));
        // Each copy name is the file stem followed by the category, the service and the quantity
        // with 张 in brackets, then the original extension. Row 2 therefore carries 6寸 and 1张.
        QVERIFY(std::filesystem::exists(destination / "a(数码冲印5寸2张).jpg"));
        QVERIFY(std::filesystem::exists(destination / "B 照片 'x\"(数码冲印5寸3张).png"));
        QVERIFY(std::filesystem::exists(destination / "c(数码冲印6寸1张).jpg"));
    }

    // Covers how the preview window follows the current photo and what it holds after it is hidden
    // by its switch or by its own close button.
    void previewFollowsTheCurrentPhotoAndItsCloseClearsTheSwitch() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        const auto shoot = t.folder() / "shoot";
        MakeShoot(shoot);
        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.browser()->chooseFolder(shoot);

        auto* showPreview = Control<QCheckBox>(&dialog, CPhotoPickDlg::kShowPreview);
        showPreview->setChecked(true);
        CImagePreviewWnd* preview = dialog.preview();
        QVERIFY(preview->isVisible());
        // Turning the switch on with no photo chosen shows the window but loads nothing into it.
        QVERIFY(!preview->hasImage());  // switching on loads nothing by itself
        SelectPhoto(dialog, 1);         // 480 x 640, taller than the window
        // The title changes as soon as the photo is selected. Decoding finishes later, so hasImage
        // is retried.
        QCOMPARE(preview->windowTitle(), QString::fromUtf8(kGood[1]));
        QTRY_VERIFY_WITH_TIMEOUT(preview->hasImage(), 10000);
        preview->resize(640, 480);
        QTRY_VERIFY(!preview->decoding());
        // A 480 x 640 photo in a 640 x 480 window is scaled by 480 / 640 = 0.75 to 360 x 480. It
        // is then centred across the width: (640 - 360) / 2 = 140.
        QCOMPARE(preview->canvasRect(), QRect(140, 0, 360, 480));
        QVERIFY(FindControl(preview, CImagePreviewWnd::kCanvas));
        testing::SaveScreenshot(preview, QStringLiteral("photo-preview"));

        // A damaged photo shows no picture, never the one before.
        SelectPhoto(dialog, 6);
        // The decode of the half-cut file is allowed to finish. The earlier picture must not stay
        // on the canvas afterwards.
        QTRY_VERIFY(!preview->decoding());
        QVERIFY(!preview->hasImage());

        // Hidden, by its switch or by its close button, it lets go of the picture.
        SelectPhoto(dialog, 1);
        QTRY_VERIFY_WITH_TIMEOUT(preview->hasImage(), 10000);
        showPreview->setChecked(false);
        QVERIFY(!preview->isVisible());
        QVERIFY(!preview->hasImage());
        // Hiding the window drops the picture but keeps the title of the photo last shown.
        QCOMPARE(preview->windowTitle(), QString::fromUtf8(kGood[1]));
        showPreview->setChecked(true);
        SelectPhoto(dialog, 2);
        QTRY_VERIFY_WITH_TIMEOUT(preview->hasImage(), 10000);
        // Closing the window from its own button also clears the dialog's switch.
        preview->close();
        QVERIFY(!preview->isVisible());
        QVERIFY(!showPreview->isChecked());
        QVERIFY(!preview->hasImage());
        // Any decode still running when the window closed is allowed to finish, and it must not
        // bring the picture back.
        QTRY_VERIFY(!preview->decoding());
        QVERIFY(!preview->hasImage());

        // Esc gives no lines and copies nothing.
        SelectPhoto(dialog, 0);
        Control<QPushButton>(&dialog, CPhotoPickDlg::kAdd)->click();
        // reject() is the same path as Esc. A row added just before it still gives no order lines.
        dialog.reject();
        QVERIFY(dialog.orderLines().empty());
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    void namesFromOldWindowsDisksShowReadablyAndOpenByTheirBytes() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        // The folder 王五 and the photo 王五.jpg as a Windows disk names them (GBK), beside a
        // UTF-8 name.
        const auto shoot = t.folder() / "\xCD\xF5\xCE\xE5";
        std::filesystem::create_directories(shoot);
        QVERIFY(testing::WriteTestImage(shoot / "\xCD\xF5\xCE\xE5.jpg", 640, 480, 200, 0, 0));
        QVERIFY(testing::WriteTestImage(shoot / "a.jpg", 480, 640, 0, 0, 200));
        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Chosen in the tree, where it shows in its reading.
        auto* tree = Control<QTreeView>(&dialog, PhotoBrowserPanel::kFolderTree);
        auto* folders = qobject_cast<FolderTreeModel*>(tree->model());
        QVERIFY(folders);
        // indexOf maps the byte path to its tree row, and the display text is the readable name.
        const QModelIndex item = folders->indexOf(shoot);
        QVERIFY(item.isValid());
        QCOMPARE(item.data().toString(), QStringLiteral("王五"));
        // The tree may load children lazily. An item that has children must still be able to fetch
        // them, because nothing has been loaded yet.
        QVERIFY(!folders->hasChildren(item) || folders->canFetchMore(item));
        tree->setCurrentIndex(item);
        // folderPath() keeps the original bytes, while folder() gives the readable text.
        QCOMPARE(dialog.browser()->folderPath(), shoot);
        QVERIFY(dialog.browser()->folder().endsWith(QStringLiteral("/王五")));
        QCOMPARE(dialog.browser()->names(),
                 (QStringList{QStringLiteral("a.jpg"), QStringLiteral("王五.jpg")}));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.browser()->makingThumbnails(), 20000);
        QTRY_VERIFY(dialog.browser()->thumbnails().hasThumbnail(1));
        QVERIFY(dialog.browser()->thumbnails().hasThumbnail(0));
        // photoFile() returns the path with the bytes found on disk, which is the path used to
        // open and decode the file.
        QCOMPARE(dialog.browser()->photoFile(1), shoot / "\xCD\xF5\xCE\xE5.jpg");

        Control<QCheckBox>(&dialog, CPhotoPickDlg::kShowPreview)->setChecked(true);
        // Row 1 is the photo with the byte name, since a.jpg sorts first.
        SelectPhoto(dialog, 1);
        QCOMPARE(dialog.currentPhoto(), QStringLiteral("王五.jpg"));
        QCOMPARE(dialog.preview()->windowTitle(), QStringLiteral("王五.jpg"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog.preview()->hasImage(), 10000);
        testing::SaveScreenshot(&dialog, QStringLiteral("photo-pick-gbk-names"));
        dialog.reject();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Checks that switching folders while thumbnails are still being made leaves no stale results
    // behind, and that an unreadable folder and closing the dialog mid-work are both handled.
    void folderChangeWhileThumbnailsAreMadeAndBadFolders() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        const auto big = t.folder() / "big";
        std::filesystem::create_directories(big);
        // Forty 2400 x 1800 images keep the thumbnail worker busy long enough for the folder to be
        // switched while it is still running.
        for (int i = 0; i < 40; ++i) {
            QVERIFY(testing::WriteTestImage(big / ("p" + std::to_string(100 + i) + ".jpg"), 2400,
                                            1800, 200, 30, 30));
        }
        const auto other = t.folder() / "other";
        std::filesystem::create_directories(other);
        // Row 0 is the first photo in both folders. Because this one cannot be decoded, a
        // thumbnail at row 0 could only have come late from the big folder.
        testing::WriteBytes(other / "a.jpg", "not a picture");  // index 0 in both folders
        QVERIFY(testing::WriteTestImage(other / "b.jpg", 300, 200, 0, 0, 255));

        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.browser()->chooseFolder(big);
        QCOMPARE(dialog.browser()->names().size(), 40);
        // This short wait lets the worker start on the big folder before the switch.
        QTest::qWait(30);
        dialog.browser()->chooseFolder(other);
        QCOMPARE(dialog.browser()->names(),
                 (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.browser()->makingThumbnails(), 20000);
        // Extra time for any result from the old folder to arrive, so that its absence at row 0
        // actually means something.
        QTest::qWait(50);
        QVERIFY(!dialog.browser()->thumbnails().hasThumbnail(0));
        QVERIFY(dialog.browser()->thumbnails().hasThumbnail(1));

        // A folder that is gone says so and lists nothing.
        const QString gone = QString::fromStdString((t.folder() / "gone").string());
        // The expected text is the panel's message with %1 replaced by the path that was asked
        // for.
        prompter.expectTell("提示", QString::fromUtf8(PhotoBrowserPanel::kUnreadableFolderMessage)
                                        .replace(QStringLiteral("%1"), gone)
                                        .toStdString());
        dialog.browser()->chooseFolder(t.folder() / "gone");
        QVERIFY(dialog.browser()->names().isEmpty());

        // Closing while a big folder is in work stops the worker and returns promptly.
        dialog.browser()->chooseFolder(big);
        QElapsedTimer timer;
        timer.start();
        // Rejecting while the big folder is being worked on has to stop the worker. The timer
        // shows that this takes under 5 seconds.
        dialog.reject();
        QVERIFY(!dialog.browser()->makingThumbnails());
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // The tree opens at the pictures folder, later at the folder last used; the path box
    // opens a typed folder with Enter (which never submits) and tells a missing one.
    void theTreeStartsAtPicturesOrTheLastFolderAndThePathBoxOpensFolders() {
        // HOME points at a test folder that has a Pictures folder, and that folder becomes the
        // starting point on first use.
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        const auto home = t.folder() / "home";
        const auto pictures = home / "Pictures";
        const auto shoot = t.folder() / "客户" / "王五";
        std::filesystem::create_directories(pictures);
        MakeShoot(shoot);
        // This is constructed after MakeShoot and before any dialog, so every dialog in this test
        // sees the test HOME.
        HomeFolder homeFolder(home);
        {
            CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.browser()->folderPath(), pictures);
            QCOMPARE(TreeFolder(dialog), pictures);
            auto* box = Control<QLineEdit>(&dialog, PhotoBrowserPanel::kFolderPath);
            QVERIFY(box);
            QCOMPARE(box->text(), QString::fromStdString(pictures.string()));
            testing::SaveScreenshot(&dialog, QStringLiteral("photo-pick-start"));

            // A folder that does not exist is told; nothing else changes.
            const auto missing = t.folder() / "客户" / "李四";
            // The missing-folder text is built from the typed path. The prompt is scripted before
            // Return is pressed.
            prompter.expectTell("提示", "文件夹“" + missing.string() + "”不存在，请检查路径。");
            box->setFocus();
            box->setText(QString::fromStdString(missing.string()));
            // Return in the path box opens the folder rather than pressing the submit button. The
            // dialog stays visible and keeps Pictures.
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY2(prompter.finished(), prompter.report().c_str());
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.browser()->folderPath(), pictures);

            // A pasted folder opens in the list and in the tree; Enter does not submit.
            box->setText(QStringLiteral(" ") + QString::fromStdString(shoot.string()) +
                         QStringLiteral("/ "));
            // Enter is checked as well as Return, and it also opens the folder without submitting.
            QTest::keyClick(box, Qt::Key_Enter);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.browser()->folderPath(), shoot);
            QCOMPARE(TreeFolder(dialog), shoot);
            QCOMPARE(dialog.browser()->names().size(), 8);
            QCOMPARE(box->text(), QString::fromStdString(shoot.string()));
            testing::SaveScreenshot(&dialog, QStringLiteral("photo-pick-typed-folder"));
            // The inner block closes here, so this dialog is destroyed before the second one is
            // made.
            dialog.reject();
            QVERIFY(dialog.orderLines().empty());
        }
        // Opened again, it starts at the folder last used.
        CPhotoPickDlg again(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.browser()->folderPath(), shoot);
        QCOMPARE(TreeFolder(again), shoot);
        QCOMPARE(again.browser()->names().size(), 8);
        again.reject();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Folders made or removed while the window is open show in the tree.
    void foldersMadeWhileTheWindowIsOpenAppear() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        const auto base = t.folder() / "客户";
        // One subfolder exists before the dialog opens, so its later siblings can be placed on
        // either side of it.
        std::filesystem::create_directories(base / "b 张三");
        HomeFolder homeFolder(t.folder() / "home");
        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Choosing the folder also expands its row in the tree.
        dialog.browser()->chooseFolder(base);
        auto* tree = Control<QTreeView>(&dialog, PhotoBrowserPanel::kFolderTree);
        auto* folders = qobject_cast<FolderTreeModel*>(tree->model());
        // A persistent index stays valid while the model inserts and removes rows around it.
        const QPersistentModelIndex item = folders->indexOf(base);
        QVERIFY(tree->isExpanded(item));
        QCOMPARE(SubfolderNames(folders, item), QStringList{QStringLiteral("b 张三")});

        // Made beside and before the listed folder: each in its sorted place, while open.
        std::filesystem::create_directories(base / "c 王五");
        std::filesystem::create_directories(base / "a 李四");
        // Changes on disk reach the tree some time later, so the compare is retried until the
        // three names appear in sorted order.
        QTRY_COMPARE(SubfolderNames(folders, item),
                     (QStringList{QStringLiteral("a 李四"), QStringLiteral("b 张三"),
                                  QStringLiteral("c 王五")}));
        // The folder the operator is on stays selected and listed.
        QCOMPARE(TreeFolder(dialog), base);

        // A new folder inside a new folder shows when that folder is opened.
        std::filesystem::create_directories(base / "c 王五" / "精修");
        // A child folder made after the parent row was added is listed once that row is expanded.
        const QModelIndex wang = folders->indexOf(base / "c 王五");
        tree->expand(wang);
        QCOMPARE(SubfolderNames(folders, wang), QStringList{QStringLiteral("精修")});

        // Collapsed, changed, opened again: listed again at once.
        tree->collapse(item);
        std::filesystem::remove_all(base / "b 张三");
        std::filesystem::create_directories(base / "d 赵六");
        tree->expand(item);
        QCOMPARE(SubfolderNames(folders, item),
                 (QStringList{QStringLiteral("a 李四"), QStringLiteral("c 王五"),
                              QStringLiteral("d 赵六")}));
        // The items that stayed kept their own children.
        QCOMPARE(SubfolderNames(folders, folders->indexOf(base / "c 王五")),
                 QStringList{QStringLiteral("精修")});
        testing::SaveScreenshot(&dialog, QStringLiteral("photo-pick-new-folders"));
        dialog.reject();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }

    // Ticking "选片时显示大图" with a photo already chosen shows that photo at once.
    void thePreviewSwitchedOnShowsThePhotoAlreadyChosen() {
        testing::TestDatabase t;
        testing::ScriptedPrompter prompter;
        FixedClock clock({2013, 5, 6, 14, 3, 22});
        // Row 3 of the shoot is 800 x 300, so the photo is wider than the preview window.
        const auto shoot = t.folder() / "shoot";
        MakeShoot(shoot);
        HomeFolder homeFolder(t.folder() / "home");
        CPhotoPickDlg dialog(t.db(), prompter, clock, t.dataFolder(), "guest", false);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.browser()->chooseFolder(shoot);
        SelectPhoto(dialog, 3);  // 800 x 300
        QCOMPARE(dialog.currentPhoto(), QString::fromUtf8(kGood[3]));
        CImagePreviewWnd* preview = dialog.preview();
        // The photo is chosen while the preview is hidden. It must appear only once the switch is
        // ticked.
        QVERIFY(!preview->isVisible());

        auto* showPreview = Control<QCheckBox>(&dialog, CPhotoPickDlg::kShowPreview);
        showPreview->setChecked(true);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QString::fromUtf8(kGood[3]));
        QTRY_VERIFY_WITH_TIMEOUT(preview->hasImage(), 10000);
        preview->resize(640, 480);
        QTRY_VERIFY(!preview->decoding());
        // 800 x 300 in a 640 x 480 window is scaled by 640 / 800 = 0.8 to 640 x 240. It is then
        // centred down the height: (480 - 240) / 2 = 120.
        QCOMPARE(preview->canvasRect(), QRect(0, 120, 640, 240));
        testing::SaveScreenshot(preview, QStringLiteral("photo-preview-switched-on"));

        // Off and on again: the same photo, not an empty window.
        showPreview->setChecked(false);
        QVERIFY(!preview->hasImage());
        showPreview->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(preview->hasImage(), 10000);
        QCOMPARE(preview->windowTitle(), QString::fromUtf8(kGood[3]));

        // After "清空" there is no photo chosen, so switching on shows none.
        showPreview->setChecked(false);
        // 清空 clears the current photo, so switching on afterwards has nothing to show.
        Control<QPushButton>(&dialog, CPhotoPickDlg::kClear)->click();
        showPreview->setChecked(true);
        // The short wait gives any decode that might have started time to show up before the
        // check.
        QTest::qWait(50);
        QTRY_VERIFY(!preview->decoding());
        QVERIFY(!preview->hasImage());
        dialog.reject();
        QVERIFY2(prompter.finished(), prompter.report().c_str());
    }
};

// QTEST_MAIN builds the application and runs every private slot as a test. The moc include
// supplies the meta-object code for this class, which is declared in the .cpp file.
QTEST_MAIN(PhotoPickDialogTest)
#include "PhotoPickDialogTest.moc"
