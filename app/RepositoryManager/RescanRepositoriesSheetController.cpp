/*
 * Runs the sheet that asks before the source folders are searched again. The constructor puts the
 * folders into the question or, when there are none, says where to add one and disables the
 * button. submit() locks the controls and starts the search, whose callback ends the sheet. Until
 * then scanning_ keeps a second submit or a cancel from taking effect.
 */
#include "RepositoryManager/RescanRepositoriesSheetController.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "Git/RepositoryList/RepositoryScan.h"
#include "RepositoryManager/AlertSheetText.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

QString RescanRepositoriesSheetController::quotedFolders(const QStringList& folders)
{
    // The folders /a and /b give '/a', '/b' with the quotes included; an empty list gives an empty
    // string.
    QStringList quoted;
    for (const QString& folder : folders)
        quoted.append(u'\'' + folder + u'\'');
    return quoted.join(QStringLiteral(", "));
}

RescanRepositoriesSheetController::RescanRepositoriesSheetController(RepositoryList& list, QWidget* parent)
    : KrelSheetController(parent), list_(list)
{
    setWindowTitle(tr("Rescan Repositories"));
    // With no source folder there is nothing to ask about: the sheet says where one is added.
    const bool noFolder = list.sourceDirs().isEmpty();
    QVBoxLayout* layout = addAlertSheetText(
        this, tr("Rescan Repositories"),
        noFolder ? tr("There is no source folder to rescan. Add one in Preferences › General.")
                 : tr("Do you want to rescan repositories in ") + quotedFolders(list.sourceDirs()) + u'?');
    resetDeletedCheckbox_ = new QCheckBox(tr("Start from scratch: forget all repositories, also removed ones"),
                                          contentView());
    layout->addSpacing(8);
    layout->addWidget(resetDeletedCheckbox_);
    layout->addStretch(1);
    submitButton->setText(tr("Rescan"));
    submitButton->setEnabled(!noFolder);
    resize(520, 200);
}

void RescanRepositoriesSheetController::submit()
{
    if (scanning_)
        return;
    scanning_ = true;
    const bool reset = resetDeletedCheckbox_->isChecked();
    progressIndicator->show();
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    cancelButton->setEnabled(false);
    informativeLabel->setText(tr("Scanning repositories in ") + quotedFolders(list_.sourceDirs()) + u'…');
    // The flag stays set until this callback runs, and the list announces its new data only after
    // the sheet has been told to end.
    RepositoryScan::rescan(list_, reset, this, [this] {
        scanning_ = false;
        result = KrelSheetResult::success();
        endSheet();
        list_.postDataUpdated();
    });
}

void RescanRepositoriesSheetController::cancelSheet()
{
    if (!scanning_)
        KrelSheetController::cancelSheet();
}

} // namespace krel
