#pragma once

class QWidget;

namespace krel {

class RepositoryController;

// The tab's commit view, its message prepared.
QWidget* makeCommitView(RepositoryController* controller);

} // namespace krel
