#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "area/ScanResults.h"

namespace fotodesk::ui {

// The scan results grid's model: shows the rows of a ScanResults and forwards changes to it.
class ScanResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScanResultsModel(QObject* parent = nullptr);

    const ScanResults& results() const { return results_; }

    // Adds a batch of measured files; the view hears of the new rows and of the merged
    // quantities once for the whole batch.
    void add(const std::vector<ScannedFile>& files, ScanMergeMode mode);
    void finish();
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ScanResults results_;
    // The rows the view knows of; the rows of a batch join them when the batch is added.
    int shownRows_ = 0;
};

}  // namespace fotodesk::ui
