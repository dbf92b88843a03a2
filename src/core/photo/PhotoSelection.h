#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "order/OrderLine.h"

namespace fotodesk {

// The photos the customer picked, each with a service and a quantity; all values are texts
// as the selection grid shows them. A row is one photo (file name and folder) with one
// service: the same photo may have several rows with different services.
class PhotoSelection {
public:
    struct Row {
        std::string number;    // 序号: the row count (header included) when it was added
        std::string fileName;  // 文件名
        std::string category;  // 业务类别
        std::string service;   // 业务名称
        std::string unit;      // 单位
        std::string price;     // 单价, as the price list stores it
        std::string quantity;  // 数量
        std::string subtotal;  // 小计: 数量 x 单价, two decimals
        std::string folder;    // 路径: the folder that holds the photo
        // The photo's file by the bytes of its name on disk, which 路径 and 文件名 show in
        // their reading; empty when they are the same.
        std::filesystem::path source;
    };

    // The service chosen in the dialog, with the unit and price it had when chosen.
    struct Service {
        std::string category;
        std::string service;
        std::string unit;
        std::string price;
    };

    // Adds the photo with the service and quantity, or, when it already has a row with that
    // service, raises that row's quantity by one. Returns the index of the row.
    size_t add(const std::string& fileName, const std::string& folder, const Service& service,
               const std::string& quantity, const std::filesystem::path& source = {});

    // add() for each name in turn.
    // sources, when given, holds each name's file as for add().
    void addAll(const std::vector<std::string>& fileNames, const std::string& folder,
                const Service& service, const std::string& quantity,
                const std::vector<std::filesystem::path>& sources = {});

    // Gives the row another category, service and quantity; its unit and price stay.
    // False when there is no such row.
    bool modify(size_t row, const std::string& category, const std::string& service,
                const std::string& quantity);

    // Removes the row; the others keep their numbers. False when there is no such row.
    bool remove(size_t row);

    void clear() { rows_.clear(); }

    const std::vector<Row>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

    std::string totalQuantityText() const;  // sum of 数量 as integers, "%d"
    std::string totalAmountText() const;    // sum of 小计, "%.2lf"

    // One order line per row, in row order: category, service, unit, price, quantity and
    // subtotal as they stand, and the remark "folder name/file name". The number is left
    // empty for the order list to give.
    std::vector<OrderLine> orderLines() const;

    // The remark of a row: the last component of its folder, a slash and the file name.
    static std::string remarkOf(const Row& row);

private:
    std::vector<Row> rows_;
};

}  // namespace fotodesk
