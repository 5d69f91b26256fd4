#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/KrelSheetController.h"

class QLabel;

namespace krel {

class StatisticsPage;

// The statistics of one repository as a sheet on its window: the repository's path above the
// statistics page and a single "Close" button.
class StatisticsWindow : public krel::KrelSheetController {
    Q_OBJECT
public:
    explicit StatisticsWindow(krel::GitModulePtr gitModule, QWidget* parent = nullptr);

    // Opens the sheet on `window` for the module, showing the whole history.
    static StatisticsWindow* open(QWidget* window, krel::GitModulePtr gitModule);

    StatisticsPage* statisticsPage() const { return page_; }
    QLabel* repositoryPathLabel() const { return pathLabel_; }

private:
    krel::GitModulePtr gitModule_;
    QLabel* pathLabel_;
    StatisticsPage* page_;
};

} // namespace krel
