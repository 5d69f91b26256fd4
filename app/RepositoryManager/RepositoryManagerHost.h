#pragma once

#include "GitValues/ResultError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace krel {

class JobQueue;

// What the repository manager needs of the tab that shows it.
class RepositoryManagerHost {
public:
    using OpenCompletion = std::function<void(const std::optional<ResultError>& error)>;

    virtual ~RepositoryManagerHost() = default;
    virtual const std::shared_ptr<JobQueue>& jobQueue() const = 0;
    // Opens the repository in a tab; the completion gets the failure, if any, on the GUI thread.
    virtual void openRepository(const QString& path, OpenCompletion completion) = 0;
    virtual void showErrorSheet(const ResultError& error) = 0;
    // Where sheets and alerts are shown.
    virtual QWidget* sheetParent() = 0;
};

} // namespace krel
