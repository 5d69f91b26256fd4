#pragma once

#include "Git/History/RevisionWithFiles.h"

#include <QAbstractItemModel>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// The search tab's results: one top-level row per commit found, in the order found, and below
// it one row per changed file the search reported for it.
class SearchResultsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit SearchResultsModel(QObject* parent = nullptr);
    ~SearchResultsModel() override;

    // Appends the commits as the last top-level rows, in one insertion.
    void append(std::vector<krel::RevisionWithFiles> revisions, const QString& searchString);
    void clear();
    int revisionCount() const { return int(revisions_.size()); }
    // Removes the rows, each file row from its commit and each commit row with its files.
    void remove(const QModelIndexList& indexes);

    bool isFile(const QModelIndex& index) const { return index.isValid() && index.internalPointer(); }
    const krel::RevisionWithFiles& revision(const QModelIndex& index) const;
    // The changed file of a file row.
    std::optional<krel::ChangedFile> file(const QModelIndex& index) const;
    bool hasFiles(const QModelIndex& index) const;
    const QString& searchString(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Result;
    Result& resultOf(const QModelIndex& index) const;
    void renumber(size_t from);

    std::vector<std::unique_ptr<Result>> revisions_;
};

} // namespace krel
