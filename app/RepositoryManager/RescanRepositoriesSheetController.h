#pragma once

#include "Sheets/KrelSheetController.h"

class QCheckBox;

namespace krel {

class RepositoryList;

// Asks whether to search the source folders again, optionally from scratch (forgetting every
// known repository and the removed ones), and stays open while the search runs.
class RescanRepositoriesSheetController : public KrelSheetController {
    Q_OBJECT
public:
    explicit RescanRepositoriesSheetController(RepositoryList& list, QWidget* parent = nullptr);

    QCheckBox* resetDeletedCheckbox() const { return resetDeletedCheckbox_; }
    bool isScanning() const { return scanning_; }

    // The source folders as the question names them: quoted, separated by ", ".
    static QString quotedFolders(const QStringList& folders);

    void submit() override;
    // Nothing ends the sheet while the search runs.
    void cancelSheet() override;

private:
    RepositoryList& list_;
    QCheckBox* resetDeletedCheckbox_;
    bool scanning_ = false;
};

} // namespace krel
