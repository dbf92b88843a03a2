#pragma once

#include <functional>

#include "order/ReceiptPrinter.h"

namespace fotodesk::ui {

// The receipt printer that the order desk calls: hands the receipt to the print job set on
// it; prints nothing while no job is set.
class CallbackReceiptPrinter final : public ReceiptPrinter {
public:
    using PrintJob = std::function<void(const ReceiptData&)>;

    void setJob(PrintJob job) { job_ = std::move(job); }

    void print(const ReceiptData& receipt) override {
        if (job_) {
            job_(receipt);
        }
    }

private:
    PrintJob job_;
};

}  // namespace fotodesk::ui
