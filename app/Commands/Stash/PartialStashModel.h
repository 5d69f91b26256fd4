#pragma once

#include "Git/Status/ChangedFile.h"

#include <QAbstractListModel>
#include <QSet>

#include <vector>

namespace krel {

// The changed files of a partial stash, one row per path in natural path order, each with its tick.
class PartialStashModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The first file given for a path wins; rows of `ticked` paths start ticked.
    PartialStashModel(const std::vector<ChangedFile>& changedFiles, const QSet<QString>& ticked,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ChangedFile& file(int row) const { return rows_[size_t(row)]; }
    bool isTicked(int row) const { return ticked_[size_t(row)]; }
    int tickedCount() const { return tickedCount_; }
    // The first ticked row, -1 for none.
    int firstTickedRow() const;
    std::vector<ChangedFile> tickedFiles() const;

signals:
    void ticksChanged();

private:
    std::vector<ChangedFile> rows_;
    std::vector<bool> ticked_;
    int tickedCount_ = 0;
};

} // namespace krel
