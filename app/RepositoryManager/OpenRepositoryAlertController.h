#pragma once

#include "Sheets/KrelSheetController.h"

namespace krel {

// Tells that a folder chosen to be opened is no git repository and offers to create one there:
// the result is success when the user wants one, cancel otherwise.
class OpenRepositoryAlertController : public KrelSheetController {
    Q_OBJECT
public:
    explicit OpenRepositoryAlertController(QString repositoryPath, QWidget* parent = nullptr);

    const QString& repositoryPath() const { return repositoryPath_; }

private:
    const QString repositoryPath_;
};

} // namespace krel
