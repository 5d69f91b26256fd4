/*
 * Fills a sheet with a repository's path and its statistics page. The static open() creates the
 * sheet and shows it on the given window; by then the constructor has handed the module to the
 * page and asked it to load.
 */
#include "Statistics/StatisticsWindow.h"

#include "Statistics/StatisticsPage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

StatisticsWindow::StatisticsWindow(GitModulePtr gitModule, QWidget* parent)
    : KrelSheetController(parent), gitModule_(std::move(gitModule)), pathLabel_(new QLabel(contentView())),
      page_(new StatisticsPage(contentView()))
{
    setWindowTitle(tr("Statistics"));
    createStatusRow();
    cancelButton->hide();
    submitButton->setText(tr("Close"));
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 0, 0);
    // Read from the member: the parameter was moved into it and must not be used any more.
    pathLabel_->setText(gitModule_->path());
    pathLabel_->setForegroundRole(QPalette::PlaceholderText);
    pathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(pathLabel_);
    layout->addWidget(page_, 1);
    resize(900, 760);
    page_->setGitModule(gitModule_);
    page_->reload();
}

StatisticsWindow* StatisticsWindow::open(QWidget* window, GitModulePtr gitModule)
{
    auto* sheet = new StatisticsWindow(std::move(gitModule), window);
    sheet->showSheet(window);
    return sheet;
}

} // namespace krel
