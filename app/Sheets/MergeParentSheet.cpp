/*
 * Lets a sheet ask which parent of a merge commit counts as the mainline. addParentRow() builds
 * the hidden row, and sheetDidAppear() later reads the parents in the background and fills the box
 * in the order they come back. The box is the only store of the choice: for a merge,
 * isInputValid() and mainline() read its index, so addParentRow() must have run before them.
 */
#include "Sheets/MergeParentSheet.h"

#include "Appearance/Theme.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "platform/Log.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace krel {

MergeParentSheet::MergeParentSheet(GitModulePtr gitModule, std::vector<Sha> parents, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), parents_(std::move(parents))
{
}

void MergeParentSheet::addParentRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    parentCommitLabel = new QLabel(tr("Parent:"), contentView());
    parentPopUpButton = new QComboBox(contentView());
    parentCommitLabel->setBuddy(parentPopUpButton);
    row->addWidget(parentCommitLabel);
    row->addWidget(parentPopUpButton, 1);
    column->addLayout(row);
    parentPopUpButton->hide();
    parentCommitLabel->hide();
}

bool MergeParentSheet::isParentChosen() const
{
    // An empty box has index -1, so a merge stays invalid until its parents have been read.
    return parentPopUpButton->currentIndex() >= 0 && parentPopUpButton->currentIndex() < int(parents_.size());
}

bool MergeParentSheet::isInputValid() const
{
    return !isMergeRevision() || (offersParentChoice() && isParentChosen());
}

std::optional<int> MergeParentSheet::mainline() const
{
    // The box counts from 0 and the mainline from 1: the second entry, index 1, gives 2. Nothing
    // selected would give 0, so ask only once isInputValid() holds.
    return isMergeRevision() ? std::optional<int>(parentPopUpButton->currentIndex() + 1) : std::nullopt;
}

void MergeParentSheet::sheetDidAppear()
{
    if (!offersParentChoice())
        return;
    // Entries from an earlier appearance would otherwise be doubled.
    parentPopUpButton->clear();
    // The subjects are read off the interface's thread; a failure to read them ends the sheet.
    runInBackground(QStringLiteral("Load parents"), [this, module = gitModule_, parents = parents_](const auto&) {
        const auto revisions = git::log::loadRevisions(parents, *module);
        // Widgets are touched only in this returned function, which carries its own copy of the
        // result.
        return std::function<void()>([this, revisions] {
            if (!revisions.ok()) {
                logError("windowDidLoad(): " + revisions.error().description());
                result = KrelSheetResult::failure(revisions.error());
                endSheet();
                return;
            }
            const QIcon icon = Theme::image(Theme::shared().resourceRevision);
            for (const RevisionPtr& parent : revisions.value())
                parentPopUpButton->addItem(icon, parent->sha().hexString().left(7) + " " + parent->header().message);
            parentPopUpButton->setCurrentIndex(0);
            if (parentPopUpButton->count() >= 2) {
                parentPopUpButton->show();
                parentCommitLabel->show();
                parentRowShown();
            }
            // Filling the box changed what isInputValid() answers, so the button is brought up to
            // date before listeners hear of it.
            updateSubmitButton();
            emit parentsLoaded();
        });
    });
}

} // namespace krel
