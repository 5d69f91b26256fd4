#pragma once

#include "Git/RepositoryList/RepositoryEntry.h"

#include <QWidget>

#include <optional>

class FallbackView;

namespace krel {

// The area beside the repository manager's outline that shows the selected repository. Until
// the overview of a repository exists it stays an empty placeholder and only remembers what it
// was asked to show.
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

private:
    FallbackView* fallback_;
    std::optional<RepositoryEntry> shown_;
};

} // namespace krel
