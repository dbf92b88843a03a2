/*
 * Turns an order into ESC/POS bytes and sends them to the receipt printer that print.ini names, or
 * sends the cash drawer pulse alone. Both the layout settings and the printer section are read
 * from print.ini again on every call. SendToEscPosPrinter does the sending. Its two kinds of
 * failure are logged and passed on, and an incomplete print is rethrown with the operator's
 * wording.
 */
#include "EscPosPrinter.h"

#include <string>

#include "common/EventLog.h"
#include "print/EscPosReceipt.h"
#include "print/PrintSettings.h"

namespace fotodesk {

void PrintEscPosReceipt(const std::filesystem::path& printIni, const ReceiptData& receipt,
                        const EscPosTimeouts& timeouts) {
    // Lengths in 0.1 mm (254 dpi) and font heights in whole points (72 dpi).
    const PrintSettings settings = LoadPrintSettings(printIni, 254, 72);
    const EscPosSettings printer = EscPosSettings::Load(printIni);
    // The drawer pulse goes in the same bytes, after the cut, when the sale is a cash sale; with
    // no drawer set EscPosDrawerPulse adds nothing.
    const std::string bytes = EscPosReceipt(settings, receipt, printer, receipt.cashSale);
    // The log names the order, where the receipt went and its size; never what it says.
    const std::string receiptOf = "receipt of order " + receipt.orderNumber + ", " +
                                  std::to_string(bytes.size()) + " bytes, ";
    const std::string destination = EscPosDestination(printer);
    try {
        SendToEscPosPrinter(printer, bytes, timeouts);
    } catch (const EscPosIncomplete& e) {
        LogEventAt(receiptOf + "may be incomplete on ", destination, std::string(": ") + e.what());
        // The operator's message is kReceiptMayBeIncomplete, then the transport's cause, then what
        // to do (kCheckTheReceipt).
        throw EscPosIncomplete(std::string(kReceiptMayBeIncomplete) + "：" + e.what() +
                               kCheckTheReceipt);
    } catch (const EscPosError& e) {
        LogEventAt(receiptOf + "not printed on ", destination, std::string(": ") + e.what());
        // Rethrown unchanged, because the transport's message already names the printer and the
        // reason.
        throw;
    }
    LogEventAt(receiptOf + "printed on ", destination);
}

void OpenCashDrawer(const std::filesystem::path& printIni, const EscPosTimeouts& timeouts) {
    const EscPosSettings printer = EscPosSettings::Load(printIni);
    // drawerConfigured is false unless ESC/POS mode is chosen, so a drawer left set while the
    // desktop printer is in use is not pulsed.
    if (!printer.drawerConfigured()) {
        throw EscPosError("没有设置钱箱，请在“打印设置”中选择 ESC/POS 小票打印机和钱箱接口。");
    }
    // Only the pulse bytes are sent: no initialise command and no cut.
    SendToEscPosPrinter(printer, EscPosDrawerPulse(printer.drawer), timeouts);
}

}  // namespace fotodesk
