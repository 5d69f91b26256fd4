#include "RepositoryManager/RepositoryDetailsController.h"

#include "Widgets/FallbackView.h"

#include <QVBoxLayout>

namespace krel {

RepositoryDetailsController::RepositoryDetailsController(QWidget* parent)
    : QWidget(parent), fallback_(new FallbackView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fallback_);
}

void RepositoryDetailsController::show(const RepositoryEntry& repository)
{
    shown_ = repository;
    emit shownChanged();
}

void RepositoryDetailsController::showEmpty()
{
    shown_.reset();
    emit shownChanged();
}

} // namespace krel
