#include "CManualWnd.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "common/ControlId.h"

namespace fotodesk::ui {

namespace {
// Fits a 1366×768 screen with the desktop's panel, and leaves room beside it for the counter.
constexpr int kWidth = 860;
constexpr int kHeight = 660;
// Screenshots wider than this are shown scaled down, so that the text never scrolls sideways.
constexpr int kPictureWidth = 780;

class ManualBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) {
            return loaded;
        }
        QImage picture = loaded.canConvert<QImage>() ? loaded.value<QImage>() : QImage();
        if (picture.isNull()) {
            picture = QImage::fromData(loaded.toByteArray());
        }
        if (picture.isNull() || picture.width() <= kPictureWidth) {
            return loaded;
        }
        return picture.scaledToWidth(kPictureWidth, Qt::SmoothTransformation);
    }
};
}  // namespace

QUrl CManualWnd::ManualUrl() {
    return QUrl(QStringLiteral("qrc:/manual/使用说明.md"));
}

CManualWnd::CManualWnd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CManualWnd"));
    setWindowTitle(QStringLiteral("使用说明"));
    setModal(false);

    browser_ = new ManualBrowser(this);
    SetControlId(browser_, 1, QStringLiteral("manualText"), windowTitle());
    // Links inside the manual move within it; the few that leave it (none today) open in the
    // desktop's browser rather than in a text view that cannot show them.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(ManualUrl(), QTextDocument::MarkdownResource);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton(QStringLiteral("返回"), QDialogButtonBox::ActionRole);
    SetControlId(back, 2, QStringLiteral("backButton"), back->text());
    back->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    SetControlId(close, 3, QStringLiteral("closeButton"), close->text());
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(browser_, 1);
    layout->addWidget(buttons);
    resize(kWidth, kHeight);
}

}  // namespace fotodesk::ui
