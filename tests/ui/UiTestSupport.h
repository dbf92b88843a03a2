#pragma once

#include <QApplication>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "TestServer.h"
#include "common/ControlId.h"

namespace fotodesk::testing {

// The control of that id and type; the test stops at once when the window has none.
template <typename T>
T* Control(QWidget* root, int id) {
    T* control = ui::FindControl<T>(root, id);
    if (control == nullptr) {
        qFatal("no control %d", id);
    }
    return control;
}

// The rows of a data-driven test that runs on both engines: a bool column "server".
void AddEngineRows();

// Clicks the button of that id.
void Click(QWidget* root, int id);

// Puts the text into the edit, or the edit part of the combo box, of that id.
void SetText(QWidget* root, int id, const QString& text);

// The text a list view holds in the cell.
QString CellText(QTableView* view, int row, int column);

// What the cell shows on the screen and where: an amount column shows its stored text with
// two decimals at the right edge.
struct ShownCell {
    QString text;
    Qt::Alignment alignment;
};
ShownCell Shown(QAbstractItemView* view, int row, int column);

// Clicks the cell as the operator does.
void ClickCell(QTableView* view, int row, int column);

// Saves what the widget shows as build/screenshots/<name>.png, for a person to look at.
void SaveScreenshot(QWidget* widget, const QString& name);

// Runs a command-line tool (pdftotext, pdftoppm); its standard output, empty on failure.
QString RunTool(const QString& program, const QStringList& arguments);

// Renders the first page of the PDF into the screenshots folder, for a person to look at.
void SavePageImage(const QString& pdf, const QString& name);

// The text layer of a PDF as pdftotext lays it out. It must give back exactly the characters
// drawn: a look-alike radical or compatibility ideograph (⼾ for 户, ⾦ for 金) anywhere in it
// gives only a note of that, so every text the test looks for is missing.
QString PdfText(const QString& pdf);

// Answers the login dialog with the name and password when it opens.
void LoginWith(const QString& name, const QString& password);

// Runs the action on the next modal dialog of type T once it is open (a modal exec()
// blocks the test, so the action is queued before).
template <typename T>
void WhenModalOpens(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

}  // namespace fotodesk::testing

// In a test with AddEngineRows as its data: declares kind, the engine of the row, and skips
// the server row, saying why, when no test server is given.
#define FOTODESK_FETCH_ENGINE(kind)                     \
    QFETCH(bool, server);                               \
    if (server && !::fotodesk::testing::TestServer()) { \
        QSKIP(::fotodesk::testing::kNoServerMessage);   \
    }                                                   \
    const ::fotodesk::Database::Kind kind =             \
        server ? ::fotodesk::Database::Kind::Postgres : ::fotodesk::Database::Kind::Sqlite
