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

    void add(const std::vector<ScannedFile>& files, ScanMergeMode mode);
    void finish();
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ScanResults results_;
};

}  // namespace fotodesk::ui
