#include "EscPosPrinter.h"

#include "print/EscPosReceipt.h"
#include "print/PrintSettings.h"

namespace fotodesk {

void PrintEscPosReceipt(const std::filesystem::path& printIni, const ReceiptData& receipt,
                        const EscPosTimeouts& timeouts) {
    // Lengths in 0.1 mm (254 dpi) and font heights in whole points (72 dpi).
    const PrintSettings settings = LoadPrintSettings(printIni, 254, 72);
    const EscPosSettings printer = EscPosSettings::Load(printIni);
    SendToEscPosPrinter(printer, EscPosReceipt(settings, receipt, printer, receipt.cashSale),
                        timeouts);
}

void OpenCashDrawer(const std::filesystem::path& printIni, const EscPosTimeouts& timeouts) {
    const EscPosSettings printer = EscPosSettings::Load(printIni);
    if (!printer.drawerConfigured()) {
        throw EscPosError("没有设置钱箱，请在“打印设置”中选择 ESC/POS 小票打印机和钱箱接口。");
    }
    SendToEscPosPrinter(printer, EscPosDrawerPulse(printer.drawer), timeouts);
}

}  // namespace fotodesk
