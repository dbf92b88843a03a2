// The desktop's message boxes are titled in the operator's language: a message without a
// title of its own is a "提示", a question without one a "确认", never the program's name.
#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include "UiTestSupport.h"
#include "common/Prompter.h"
#include "common/QtPrompter.h"

using namespace fotodesk;
using namespace fotodesk::ui;

// The helper is registered before ask or tell is called, and it is what closes each box, so one
// QtPrompter can be reused for every case.
class MessageBoxTitleTest : public QObject {
    Q_OBJECT
private slots:
    void everyBoxHasAChineseTitle() {
        // Each case holds whether the prompter asks or tells, the title as core passes it, the
        // title the box must show, and the button texts in the box's order. The last case checks
        // that a title of the message's own is shown unchanged.
        const struct {
            bool question;
            std::string title;  // as core passes it
            QString shown;
            QStringList buttons;
        } cases[] = {
            {false, kTitleApplication, QStringLiteral("提示"), {QStringLiteral("确定")}},
            {true,
             kTitleApplication,
             QStringLiteral("确认"),
             {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}},
            {false, kTitleHint, QStringLiteral("提示"), {QStringLiteral("确定")}},
            {true,
             kTitleConfirm,
             QStringLiteral("确认"),
             {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}},
            {true,
             "结算确认",
             QStringLiteral("结算确认"),
             {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}},
        };
        QtPrompter prompter;
        int shot = 0;
        for (const auto& c : cases) {
            QString title;
            QStringList buttons;
            // On each box this records its title and button texts, saves a screenshot numbered
            // from 1, and clicks the first button so that ask or tell can return.
            testing::WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                for (QAbstractButton* button : box->buttons()) {
                    buttons << button->text();
                }
                testing::SaveScreenshot(box, QStringLiteral("message-box-%1").arg(++shot));
                box->buttons().first()->click();
            });
            if (c.question) {
                prompter.ask(c.title, "确定删除当前选中记录吗？");
            } else {
                prompter.tell(c.title, "修改成功！");
            }
            // Both values are filled only inside the handler, so an empty title here means no
            // message box opened.
            QCOMPARE(title, c.shown);
            QCOMPARE(buttons, c.buttons);
        }
    }
};

QTEST_MAIN(MessageBoxTitleTest)
#include "MessageBoxTitleTest.moc"
