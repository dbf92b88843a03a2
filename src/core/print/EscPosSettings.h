#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "print/PrintSettingsKeys.h"

namespace fotodesk {

// How order receipts reach the paper.
enum class ReceiptPrinterMode { Desktop = 0, EscPos = 1 };
// Where an ESC/POS printer is reached.
enum class EscPosConnection { CupsQueue = 0, DeviceFile = 1, Network = 2 };
enum class EscPosCut { None = 0, Full = 1, Partial = 2 };
// The drawer connector of the printer a cash drawer hangs on.
enum class CashDrawer { None = 0, Pin2 = 1, Pin5 = 2 };
// How the printer confirms that it read a whole receipt: by taking every byte and closing the
// connection, or by answering the real-time status query (DLE EOT) sent after the receipt.
enum class EscPosConfirmation { Drained = 0, StatusQuery = 1 };

// The receipt printer section of print.ini.
struct EscPosSettings {
    static constexpr int kMinColumns = 16;
    static constexpr int kMaxColumns = 96;

    ReceiptPrinterMode mode = ReceiptPrinterMode::Desktop;
    EscPosConnection connection = EscPosConnection::CupsQueue;
    std::string device;
    int columns = 48;
    EscPosCut cut = EscPosCut::Partial;
    CashDrawer drawer = CashDrawer::None;
    EscPosConfirmation confirmation = EscPosConfirmation::Drained;

    bool operator==(const EscPosSettings&) const = default;

    bool usesEscPos() const { return mode == ReceiptPrinterMode::EscPos; }
    // A cash drawer that the program can open: on an ESC/POS printer, set up.
    bool drawerConfigured() const { return usesEscPos() && drawer != CashDrawer::None; }

    // The characters a line of a roll of that width (0.1 mm) holds: 32 up to 58 mm, else 48.
    static int ColumnsForPaperWidth(int paperWidthTenthsMm);

    // Reads the values, given as the texts the file stores (missing keys as their defaults);
    // values out of range take the default. paperWidth decides the columns when they are not
    // given.
    static EscPosSettings FromTexts(const std::function<std::string(const printini::Key&)>& value,
                                    int paperWidthTenthsMm);

    // Reads the section of print.ini; a missing file or section gives the desktop printer.
    static EscPosSettings Load(const std::filesystem::path& printIni);
};

}  // namespace fotodesk
