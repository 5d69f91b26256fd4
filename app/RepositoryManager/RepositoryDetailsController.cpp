/*
 * Wraps the details page and remembers which repository it shows. Both ways of changing it update
 * shown_ and the page before emitting shownChanged, so a listener already reads the new state.
 */
#include "RepositoryManager/RepositoryDetailsController.h"

#include "Statistics/Overview/RepositoryDetailsPage.h"

#include <QDateTime>
#include <QVBoxLayout>

namespace krel {

RepositoryDetailsController::RepositoryDetailsController(QWidget* parent)
    : QWidget(parent), page_(new RepositoryDetailsPage(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    connect(page_, &RepositoryDetailsPage::removeRequested, this, &RepositoryDetailsController::removeRequested);
}

void RepositoryDetailsController::show(const RepositoryEntry& repository)
{
    shown_ = repository;
    std::optional<QDateTime> opened;
    // Tests for presence, not for zero: a stored 0 becomes the epoch date, while an absent time
    // stays absent.
    if (repository.opened)
        opened = QDateTime::fromSecsSinceEpoch(*repository.opened);
    page_->show({repository.path, repository.alias, opened});
    emit shownChanged();
}

void RepositoryDetailsController::showEmpty()
{
    shown_.reset();
    page_->showEmptyFallback();
    emit shownChanged();
}

} // namespace krel
