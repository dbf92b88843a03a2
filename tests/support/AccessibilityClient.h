#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace fotodesk::testing {

// Stands in for a screen reader attached through the desktop's accessibility bus, without
// the bus. Qt switches its accessibility on only when its AT-SPI bridge hears that assistive
// technology is there: the bridge exists on the xcb platform (under Xvfb in the tests; the
// offscreen platform has none) and asks the session bus for the service "org.a11y.Bus".
// The client offers that service on the session bus of the process (a private one, from
// dbus-run-session), answering "GetAddress" with the session bus itself, and tells the
// bridge through QT_LINUX_ACCESSIBILITY_ALWAYS_ON that a screen reader is enabled. Qt then
// sends the events of every widget and hands out accessible interfaces, as with Orca
// attached. Every event comes to the client, which takes the interface of the object the
// event is about and reads its role and name, and the cells a table says changed or came (a
// screen of them at most), as a screen reader does for what it is told changed. The reading
// functions ask the interfaces what a screen reader speaks.
//
// Qt cannot be switched back: once attached, accessibility stays on for the rest of the
// process, so a comparison without the client runs in a process of its own. One client per
// process; its events go nowhere once it is gone.
class AccessibilityClient {
public:
    // Needs the QApplication. attached() tells whether Qt switched its accessibility on.
    AccessibilityClient() {
        events_ = 0;
        previous_ = QAccessible::installUpdateHandler(&AccessibilityClient::Deliver);
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            failure_ = QStringLiteral("the %1 platform has no accessibility bridge; run on xcb")
                           .arg(QGuiApplication::platformName());
            return;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            failure_ = QStringLiteral("no session bus; run under dbus-run-session");
            return;
        }
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        // The bridge is made here, and watches for the service from now on.
        (void)QAccessible::isActive();
        if (!bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), &service_) ||
            !bus.registerService(QStringLiteral("org.a11y.Bus"))) {
            failure_ =
                QStringLiteral("cannot offer org.a11y.Bus: %1").arg(bus.lastError().message());
            return;
        }
        offered_ = true;
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!QAccessible::isActive()) {
            failure_ = QStringLiteral("Qt did not switch its accessibility on");
        }
    }
    ~AccessibilityClient() {
        QAccessible::installUpdateHandler(previous_);
        if (offered_) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.unregisterService(QStringLiteral("org.a11y.Bus"));
            bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
        }
    }
    AccessibilityClient(const AccessibilityClient&) = delete;
    AccessibilityClient& operator=(const AccessibilityClient&) = delete;

    bool attached() const { return failure_.isEmpty(); }
    // Why the client is not attached.
    const QString& failure() const { return failure_; }

    // The events delivered since the client attached.
    long long events() const { return events_; }

    // The data rows of a table view as its accessible table tells them.
    static int RowCount(QAbstractItemView* view) {
        QAccessibleTableInterface* table = Table(view);
        return table != nullptr ? table->rowCount() : -1;
    }

    // What a screen reader reads for the cell.
    static QString CellName(QAbstractItemView* view, int row, int column) {
        QAccessibleTableInterface* table = Table(view);
        QAccessibleInterface* cell = table != nullptr ? table->cellAt(row, column) : nullptr;
        return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
    }

    // What a screen reader reads for a column's header.
    static QString ColumnHeader(QAbstractItemView* view, int column) {
        QAccessibleTableInterface* table = Table(view);
        return table != nullptr ? table->columnDescription(column) : QString();
    }

    // The name a screen reader reads for a widget (a value label reads its value).
    static QString Name(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface != nullptr ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
    }

    // The description it reads after the name (a value label's caption).
    static QString Description(QWidget* widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        return iface != nullptr ? iface->text(QAccessible::Description) : QStringLiteral("<none>");
    }

    // Walks the rows from firstRow on as a screen reader reading down the table does: every
    // cell of each row, its texts joined by '|'.
    static QStringList ReadRows(QAbstractItemView* view, int firstRow, int rows) {
        QStringList lines;
        QAccessibleTableInterface* table = Table(view);
        if (table == nullptr) {
            return lines;
        }
        const int columns = table->columnCount();
        for (int row = firstRow; row < firstRow + rows && row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < columns; ++column) {
                QAccessibleInterface* cell = table->cellAt(row, column);
                cells << (cell != nullptr ? cell->text(QAccessible::Name) : QString());
            }
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

private:
    static QAccessibleTableInterface* Table(QAbstractItemView* view) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        return iface != nullptr ? iface->tableInterface() : nullptr;
    }

    static void Deliver(QAccessibleEvent* event) {
        ++events_;
        QAccessibleInterface* iface = event->accessibleInterface();
        if (iface == nullptr || !iface->isValid()) {
            return;
        }
        // The bridge registers the object under an id and sends its role and name along.
        QAccessible::uniqueId(iface);
        (void)iface->role();
        (void)iface->text(QAccessible::Name);
        if (event->type() == QAccessible::TableModelChanged) {
            ReadChangedCells(iface, static_cast<QAccessibleTableModelChangeEvent*>(event));
        }
    }

    // Told that cells of a table changed or came, a screen reader reads them, up to a screen
    // of rows; each cell it reads gets its interface and id, which the table then keeps.
    static void ReadChangedCells(QAccessibleInterface* iface,
                                 QAccessibleTableModelChangeEvent* change) {
        constexpr int kScreenRows = 30;
        QAccessibleTableInterface* table = iface->tableInterface();
        if (table == nullptr ||
            change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved ||
            change->modelChangeType() == QAccessibleTableModelChangeEvent::ColumnsRemoved) {
            return;
        }
        const int rows = table->rowCount();
        const int columns = table->columnCount();
        const int firstRow = std::max(0, change->firstRow());
        const int lastRow = std::min({change->lastRow() < 0 ? rows - 1 : change->lastRow(),
                                      rows - 1, firstRow + kScreenRows - 1});
        const int firstColumn = std::max(0, change->firstColumn());
        const int lastColumn =
            std::min(change->lastColumn() < 0 ? columns - 1 : change->lastColumn(), columns - 1);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (QAccessibleInterface* cell = table->cellAt(row, column)) {
                    QAccessible::uniqueId(cell);
                    (void)cell->text(QAccessible::Name);
                }
            }
        }
    }

    // The accessibility bus service: its address is the session bus the process is on.
    class BusService : public QDBusVirtualObject {
    public:
        bool handleMessage(const QDBusMessage& message,
                           const QDBusConnection& connection) override {
            if (message.member() != QLatin1String("GetAddress")) {
                return false;
            }
            return connection.send(
                message.createReply(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"))));
        }
        QString introspect(const QString&) const override { return {}; }
    };

    static inline long long events_ = 0;
    QAccessible::UpdateHandler previous_ = nullptr;
    BusService service_;
    bool offered_ = false;
    QString failure_;
};

}  // namespace fotodesk::testing
