/*
 * Makes the field for a new branch name and decides whether the name typed may be used.
 * branchNamesOf and localBranchSite turn the full reference names into the two inputs of
 * checkNewBranchName, which writes the sheet's status row as it goes. Nothing is kept here between
 * calls, so the answer is as fresh as the names passed in.
 */
#include "Commands/Branch/BranchNameField.h"

#include "Sheets/GitReferenceFormatter.h"
#include "Sheets/KrelSheetController.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/AutoComplete/ReferenceNameAutoCompleteProvider.h"

namespace krel {

AutoCompleteTextField* makeBranchNameField(QWidget* parent, const RepositoryReferences& references)
{
    auto* field = new AutoCompleteTextField(parent);
    // The field is the parent of its formatter and deletes it along with itself.
    field->setValidator(new GitReferenceFormatter(field));
    QList<ReferencePtr> branches;
    // References of other kinds, such as tags, fail the cast and are not offered as completions.
    for (const ReferencePtr& reference : references.items())
        if (dynamic_cast<const Branch*>(reference.get()))
            branches.append(reference);
    field->autoCompleteProvider = std::make_shared<ReferenceNameAutoCompleteProvider>(branches);
    return field;
}

bool checkNewBranchName(KrelSheetController& sheet, const QString& typed, const ReferenceSite& site,
                        const BranchNames& names, const QString& clashPrefix)
{
    // Clears the message of the previous check first, so a name that has become valid, or an
    // emptied field, shows none.
    sheet.setStatus(SheetStatus::hidden);
    if (typed.isEmpty())
        return false;
    // The clash is looked for before the general check, so a taken name gets the wording that
    // names the existing branch. Either finding refuses the name; they differ in the status shown.
    if (const auto clash = branchNameClash(typed, names, clashPrefix)) {
        sheet.setStatus(SheetStatus::warning, *clash);
        return false;
    }
    if (const auto message = newReferenceNameProblem(typed, site)) {
        sheet.setStatus(SheetStatus::error, *message);
        return false;
    }
    return true;
}

ReferenceSite localBranchSite(const GitModulePtr& gitModule, const QStringList& fullNames, const QString& renamed)
{
    // A worktree's own folder is longer than the common one holding the references: never too short.
    const QString gitDirectory = gitModule ? gitModule->gitDirectory() : QString();
    return ReferenceSite::among(QStringLiteral("refs/heads/"), gitDirectory, fullNames, renamed);
}

std::optional<QString> branchNameClash(const QString& typed, const BranchNames& names, const QString& clashPrefix)
{
    // With "main" present, typing "Main" finds the key "main" but a different value, and the text
    // is "Branch Main differs only in case from the existing main" for the prefix "Branch ".
    const auto existing = names.constFind(typed.toLower());
    if (existing == names.cend())
        return std::nullopt;
    if (*existing == typed)
        return clashPrefix + typed + " already exists";
    return clashPrefix + typed + " differs only in case from the existing " + *existing;
}

BranchNames branchNamesOf(const QStringList& fullNames)
{
    // The prefix is 11 characters long: "refs/heads/Feature/X" gives the key "feature/x" and the
    // value "Feature/X". Names under other prefixes, such as remote branches, are skipped.
    const QString heads = QStringLiteral("refs/heads/");
    BranchNames names;
    for (const QString& fullName : fullNames)
        if (fullName.startsWith(heads))
            names.insert(fullName.mid(heads.size()).toLower(), fullName.mid(heads.size()));
    return names;
}

} // namespace krel
