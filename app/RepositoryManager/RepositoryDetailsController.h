#pragma once

#include "GitValues/RepositoryEntry.h"

#include <QWidget>

#include <optional>

namespace krel {
class RepositoryDetailsPage;

// The area beside the repository manager's outline that shows the selected repository's details.
class RepositoryDetailsController : public QWidget {
    Q_OBJECT
public:
    explicit RepositoryDetailsController(QWidget* parent = nullptr);

    void show(const RepositoryEntry& repository);
    void showEmpty();
    // The repository last shown; none after showEmpty().
    const std::optional<RepositoryEntry>& shownRepository() const { return shown_; }

signals:
    void shownChanged();
    // The page's "Remove" for a repository that is gone.
    void removeRequested(const QString& path);

private:
    RepositoryDetailsPage* page_;
    std::optional<RepositoryEntry> shown_;
};

} // namespace krel
