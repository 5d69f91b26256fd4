#pragma once

#include "Git/Statistics/RepositoryOverviewData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace krel {

// The folders and files of the overview weighted by their distinct commits in a period; what the
// treemap draws. Index paths start with 0 for the root.
class CommitsCountTree {
public:
    struct Item {
        QString title;
        int sizeValue = 0;
        std::optional<std::vector<Item>> children; // none for a file
    };

    CommitsCountTree() = default;
    CommitsCountTree(const RepositoryOverviewData& data, AuthorDateRange range, const QString& rootTitle);

    const Item& root() const { return root_; }
    // The item at an index path; null for the empty path or one that leaves the tree.
    const Item* item(const QList<int>& indexPath) const;
    std::optional<int> size(const QList<int>& indexPath) const;
    // A folder's path ends with "/", a file's does not; the root's is empty.
    QString path(const QList<int>& indexPath) const;
    // From the root down through the largest entry (the first of equal ones) to a file.
    QList<int> largestItemPath() const;

    // Whole days from `first` to `last` in the local time zone: 23:59 on the last day is inside.
    static AuthorDateRange dayRange(QDate first, QDate last);

private:
    Item root_;
};

} // namespace krel
