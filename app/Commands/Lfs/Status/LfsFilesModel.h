#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

#include <optional>
#include <vector>

namespace krel {

// One row of the LFS status list: a file Git LFS manages or one somebody locked.
struct LfsFile {
    QString path;
    std::optional<QString> owner; // the lock's holder
};

// The LFS files merged with the locks and sorted once per load; a filter only picks rows, so a
// keystroke costs one pass over the list.
class LfsFilesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { pathColumn, ownerColumn, columnCount_ };

    using QAbstractTableModel::QAbstractTableModel;

    // Every listed path with its lock, then locked paths that are not listed; sorted by path,
    // case-insensitively with digit runs by value, stable.
    static std::vector<LfsFile> merged(const QStringList& paths, const QMap<QString, QString>& locks);

    void setFiles(std::vector<LfsFile> files);
    // Rows whose path or owner contains the text, ignoring case; blanks around it are dropped.
    void setFilter(const QString& text);
    const LfsFile& file(int row) const { return files_[size_t(shown_[size_t(row)])]; }
    // The rows of those paths, in their order; paths not shown are skipped.
    QList<int> rowsOf(const QStringList& paths) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void applyFilter();

    std::vector<LfsFile> files_;
    std::vector<int> shown_;
    QString filter_;
};

} // namespace krel
