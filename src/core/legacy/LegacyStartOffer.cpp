/*
 * Checks at start whether the data folder's database is an older Access file and, if so, asks the
 * operator and runs the import through LegacyMove. Each outcome is told through the prompter, and
 * the returned Result tells the caller how to continue.
 */
#include "LegacyStartOffer.h"

#include "JetFile.h"
#include "LegacyMove.h"
#include "common/Prompter.h"

namespace fotodesk {

LegacyStartOffer::Result LegacyStartOffer::Run(const DataFolder& data, Prompter& prompter,
                                               const LegacyReaderProcess& reader,
                                               const Clock& clock) {
    // The format name only fills the question; when it cannot be read, the question says plain
    // Access instead.
    const std::optional<JetFileInfo> info = ReadJetFileInfo(data.database());
    if (!IsJetFile(data.database())) {
        return Result::NotAccess;
    }
    const LegacyMove move(data, reader, clock);
    const std::string kept = move.keptJetFileName().filename().string();
    std::string question =
        FillPlaceholder(kFoundQuestion, "%s", info ? info->formatName() : std::string("Access"));
    question = FillPlaceholder(question, "%n", kept);
    if (!prompter.ask(kTitleConfirm, question)) {
        prompter.tell(kTitleHint, kDeclinedMessage);
        return Result::Declined;
    }
    const LegacyMove::Outcome outcome = move.run(data.database(), {});
    if (!outcome.imported) {
        prompter.tell(kTitleHint, outcome.message);
        return Result::Failed;
    }
    std::string done =
        FillPlaceholder(kImportedMessage, "%s", std::to_string(outcome.report->rowsWritten()));
    done = FillPlaceholder(done, "%n", outcome.keptJetFile.filename().string());
    // The skipped note is added only when some rows were left out; for example, 3 skipped rows add
    // one line that names 3.
    if (!outcome.report->skipped.empty()) {
        done += FillPlaceholder(kSkippedNote, "%s", std::to_string(outcome.report->skipped.size()));
    }
    prompter.tell(kTitleApplication, done);
    return Result::Imported;
}

}  // namespace fotodesk
