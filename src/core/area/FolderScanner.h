#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "AreaPriceTable.h"
#include "MeasureImage.h"
#include "ScanRuleSet.h"

namespace fotodesk {

// One measured file of a folder scan, with the type, price and quantity its name gave it.
struct ScannedFile {
    std::string processingType;
    double pricePerM2 = 0;
    int quantity = 1;
    double lengthCm = 0;
    double widthCm = 0;
    std::string relativeFolder;  // the folder below the chosen one's parent: "王五/大图"
    std::string fileName;
    int depth = 0;  // 0 for the chosen folder, 1 for its subfolders, ...
};

// What one scan works with, fixed when it starts.
struct FolderScanJob {
    std::filesystem::path folder;
    bool includeSubfolders = false;
    std::string defaultProcessingType;
    double defaultPrice = 0;
    ScanRuleSet rules;
    AreaPriceTable prices;
    // Reads the files the direct header readers leave to an image library, as the program
    // that scans has it; empty: those files are not measured.
    ImageMeasurer imageLibrary;
};

// Walks a folder (and its subfolders when asked), measures every file and reports each
// measured one. Keeps nothing per file, so memory does not grow with the folder; runs on
// any thread and checks the stop flag before every entry.
class FolderScanner {
public:
    struct Callbacks {
        std::function<void(int total)> counted;  // after the counting pass
        std::function<void(const ScannedFile&)> measured;
        // After every file, measured or not.
        std::function<void(int processed, const std::string& fileName)> progressed;
    };

    FolderScanner(FolderScanJob job, Callbacks callbacks);

    // Counts, then walks. False when the stop flag ended it early.
    bool run(const std::atomic<bool>& stop);

    // Files the walk will visit: entries that are not folders, in subfolders too when asked.
    // Symbolic links to folders are neither counted nor walked, so a link loop cannot trap
    // the scan.
    static int CountFiles(const std::filesystem::path& folder, bool includeSubfolders,
                          const std::atomic<bool>& stop);

    // The folder as the relative folder of its files starts from: the chosen folder's
    // parent path with its trailing separator ("/相片/" for "/相片/王五").
    static std::string BasePrefix(const std::filesystem::path& folder);

private:
    bool walk(const std::filesystem::path& folder, int depth, const std::atomic<bool>& stop);
    void handleFile(const std::filesystem::path& path, const std::string& relativeFolder,
                    int depth);

    FolderScanJob job_;
    Callbacks callbacks_;
    std::string basePrefix_;
    int processed_ = 0;
};

}  // namespace fotodesk
