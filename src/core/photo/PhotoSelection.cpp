/*
 * Keeps the picked photos as rows of display text and derives the money figures from that text.
 * Each change of quantity recomputes the row's subtotal, and the totals re-read every row. add
 * merges a repeat of the same photo and service into its existing row, and addAll feeds add one
 * name at a time. orderLines copies the rows out for the order, with a remark built by remarkOf.
 */
#include "PhotoSelection.h"

#include <filesystem>

#include "common/NumberText.h"

namespace fotodesk {

namespace {

// Parses both texts with ReadDouble and formats the product with FormatMoney; for example,
// quantity "3" and price "2.50" give 7.5, shown with two decimals.
std::string Subtotal(const std::string& quantity, const std::string& price) {
    return FormatMoney(ReadDouble(quantity) * ReadDouble(price));
}

}  // namespace

size_t PhotoSelection::add(const std::string& fileName, const std::string& folder,
                           const Service& service, const std::string& quantity,
                           const std::filesystem::path& source) {
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // A repeat matches on file name, folder, category and service; unit and price are not
        // compared. A repeat adds exactly one whatever quantity is passed, so a row at "2" becomes
        // "3".
        if (row.fileName == fileName && row.category == service.category &&
            row.service == service.service && row.folder == folder) {
            row.quantity = FormatInt(ReadInt(row.quantity) + 1LL);
            row.subtotal = Subtotal(row.quantity, row.price);
            return i;
        }
    }
    Row row;
    // The number is the row count before adding plus one, fixed at that moment: with two rows, the
    // new one gets "3".
    row.number = FormatInt(static_cast<long long>(rows_.size()) + 1);
    row.fileName = fileName;
    row.category = service.category;
    row.service = service.service;
    row.unit = service.unit;
    row.price = service.price;
    row.quantity = quantity;
    row.subtotal = Subtotal(quantity, service.price);
    row.folder = folder;
    row.source = source;
    rows_.push_back(std::move(row));
    return rows_.size() - 1;
}

void PhotoSelection::addAll(const std::vector<std::string>& fileNames, const std::string& folder,
                            const Service& service, const std::string& quantity,
                            const std::vector<std::filesystem::path>& sources) {
    for (size_t i = 0; i < fileNames.size(); ++i) {
        // A name without a matching source gets an empty path, which the Row field reads as the
        // name on disk being the same as the shown one.
        add(fileNames[i], folder, service, quantity,
            i < sources.size() ? sources[i] : std::filesystem::path());
    }
}

bool PhotoSelection::modify(size_t row, const std::string& category, const std::string& service,
                            const std::string& quantity) {
    if (row >= rows_.size()) {
        return false;
    }
    Row& r = rows_[row];
    r.category = category;
    r.service = service;
    r.quantity = quantity;
    // The subtotal uses the row's kept price; for example, price "1.20" and new quantity "5" give
    // 6.
    r.subtotal = Subtotal(quantity, r.price);
    return true;
}

bool PhotoSelection::remove(size_t row) {
    if (row >= rows_.size()) {
        return false;
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    return true;
}

std::string PhotoSelection::totalQuantityText() const {
    long long total = 0;
    for (const Row& row : rows_) {
        // Recomputed from all rows on each call, so there is no stored total to keep in step with
        // add, modify or remove.
        total += ReadInt(row.quantity);
    }
    return FormatInt(total);
}

std::string PhotoSelection::totalAmountText() const {
    double total = 0;
    for (const Row& row : rows_) {
        // Sums the subtotal texts, not quantity times price, so the total agrees with the
        // subtotals as shown.
        total += ReadDouble(row.subtotal);
    }
    return FormatMoney(total);
}

std::string PhotoSelection::remarkOf(const Row& row) {
    const std::string folderName = std::filesystem::path(row.folder).filename().string();
    // For example, folder "/home/shop/prints" and "a.jpg" give "prints/a.jpg". An empty folder, or
    // one ending in a separator, has an empty last component and gives just the file name.
    return folderName.empty() ? row.fileName : folderName + "/" + row.fileName;
}

std::vector<OrderLine> PhotoSelection::orderLines() const {
    std::vector<OrderLine> lines;
    lines.reserve(rows_.size());
    for (const Row& row : rows_) {
        OrderLine line;
        // The number slot is not filled here.
        line[OrderLine::kCategory] = row.category;
        line[OrderLine::kService] = row.service;
        line[OrderLine::kUnit] = row.unit;
        line[OrderLine::kUnitPrice] = row.price;
        line[OrderLine::kQuantity] = row.quantity;
        line[OrderLine::kSubtotal] = row.subtotal;
        line[OrderLine::kRemark] = remarkOf(row);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace fotodesk
