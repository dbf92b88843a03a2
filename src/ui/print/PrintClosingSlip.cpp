/*
 * Connects the shift-close slip to the shared print.ini job runner. Both entry points bind the
 * same layout function to the close record and name the document after the shift. One goes through
 * the printer dialog, the other straight into a PDF file.
 */
#include "PrintClosingSlip.h"

#include <functional>

#include "common/QtText.h"
#include "print/PreparePrintPage.h"
#include "till/ClosingSlip.h"

namespace fotodesk::ui {
namespace {

// Takes the record first so that std::bind_front can fix it, leaving canvas, rectangle and
// settings to whoever calls the bound hook.
void LayOut(const ShiftCloseRecord& close, Canvas& canvas, const DrawRect& rect,
            const PrintSettings& settings) {
    ClosingSlip::Draw(canvas, rect, settings, close);
}

QString DocumentName(const ShiftCloseRecord& close) {
    return ToQt(ClosingSlip::DocumentName(close));
}

}  // namespace

PrintOutcome PrintClosingSlip(QWidget* owner, const DataFolder& data,
                              const ShiftCloseRecord& close) {
    // std::cref binds a reference, not a copy, so the record must stay alive for as long as the
    // bound hook can be called.
    return RunPrintIniJob(owner, data.printSettings(), std::bind_front(LayOut, std::cref(close)),
                          DocumentName(close));
}

PrintOutcome PrintClosingSlipToPdf(const DataFolder& data, const ShiftCloseRecord& close,
                                   const QString& pdfPath) {
    return RunPrintIniJobToPdf(data.printSettings(), pdfPath,
                               std::bind_front(LayOut, std::cref(close)), DocumentName(close));
}

}  // namespace fotodesk::ui
