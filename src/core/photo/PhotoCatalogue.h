#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fotodesk {

class Database;

// The service price list as the photo selection reads it: the customer's own rows of ywkd
// when the customer has them, else those of the template customer. Every read throws
// DbError when the database fails.
class PhotoCatalogue {
public:
    struct Service {
        std::string name;   // yw
        std::string unit;   // dw
        std::string price;  // tsj, the customer's price as stored (empty for NULL)
    };

    PhotoCatalogue(Database& db, const std::string& customer, bool customerHasOwnPrices);

    // The customer whose rows are read.
    const std::string& priceCustomer() const { return priceCustomer_; }

    // Distinct service types (ywlx) in the order of the database; NULLs skipped.
    std::vector<std::string> types();

    // Distinct categories (ywlb) of a type; NULLs skipped.
    std::vector<std::string> categories(const std::string& type);

    // The distinct services of a category, with their units and prices.
    std::vector<Service> services(const std::string& type, const std::string& category);

    // The first row of the named service, or nothing.
    std::optional<Service> service(const std::string& type, const std::string& category,
                                   const std::string& name);

private:
    Database& db_;
    std::string priceCustomer_;
};

}  // namespace fotodesk
