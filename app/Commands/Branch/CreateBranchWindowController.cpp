/*
 * Collects a name and a checkout choice, then creates the branch as the first step of a
 * LocalChangesCheckout. While the user types, isInputValid checks the name against the references
 * on disk. On submit, prepareSubmit copies the widgets into targetName_ and checkout_, and
 * configure builds the step from those members, so prepareSubmit has to run first. The outcome of
 * that step feeds the next sheet: a failure keeps the name, a success forgets it and saves the
 * folder part as the repository's prefix. fillName reads both back.
 */
#include "Commands/Branch/CreateBranchWindowController.h"

#include "Commands/Branch/BranchNameField.h"
#include "Sheets/LocalChangesOptionsView.h"
#include "Git/Commands/Branches/Branches.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/Views/GitPointView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

std::optional<QString> CreateBranchWindowController::lastFailedBranchName;

CreateBranchWindowController::CreateBranchWindowController(Inputs inputs, AnyGitPoint gitPoint, Sha gitPointSha,
                                                           QWidget* parent)
    : LocalChangesSheet(std::move(inputs), parent), gitPoint_(std::move(gitPoint)), gitPointSha_(gitPointSha)
{
    messageLabel = makeTitleLabel(tr("Create Branch"));
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(gitPoint_);
    auto* nameLabel = new QLabel(tr("Branch name:"), contentView());
    branchNameTextField = makeBranchNameField(contentView(), inputs_.repositoryReferences);
    nameLabel->setBuddy(branchNameTextField);
    checkoutCheckbox = new QCheckBox(tr("Check out the new branch"), contentView());
    column()->addWidget(messageLabel);
    column()->addWidget(gitPointView);
    column()->addWidget(nameLabel);
    column()->addWidget(branchNameTextField);
    column()->addWidget(checkoutCheckbox);
    setUpLocalChanges();

    checkoutCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::createBranchSheetCheckout));
    // The toggled signal is connected further down, so setting the checkbox above triggers nothing
    // and the rows and the button title are brought in line by hand.
    updateLocalChangesOptions();
    // During construction a virtual call reaches this class's lastFailedName, not a subclass's. A
    // subclass that overrides it therefore calls fillName again from its own constructor.
    fillName();
    checkNamesOnDisk(inputs_.gitModule, ReferenceSite::namesOf(inputs_.repositoryReferences.items()), branchNameTextField);
    updateSubmitTitle();

    connect(checkoutCheckbox, &QCheckBox::toggled, this, [this] {
        updateLocalChangesOptions();
        updateSubmitTitle();
    });
    connect(branchNameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    // The field was filled before textChanged was connected, so the button needs this first
    // update.
    updateSubmitButton();
}

QString CreateBranchWindowController::objectName(const AnyGitPoint& point)
{
    // A commit gives its full hexadecimal id and any other point its own object name. A null
    // pointer in either case gives an empty string.
    if (const auto* revision = std::get_if<RevisionPtr>(&point))
        return *revision ? (*revision)->sha().hexString() : QString();
    const auto& gitPoint = std::get<std::shared_ptr<const GitPoint>>(point);
    return gitPoint ? gitPoint->objectName() : QString();
}

void CreateBranchWindowController::updateLocalChangesOptions()
{
    // The options matter only if a checkout will happen and there are local changes for it to deal
    // with.
    const bool shown = checkoutCheckbox->isChecked() && inputs_.workingDirectoryIsDirty;
    localChangesOptionsView->setVisible(shown);
    // Once shown the sheet follows its rows by itself.
    if (!isVisible())
        resize(586, shown ? 259 : 191);
}

void CreateBranchWindowController::updateSubmitTitle()
{
    submitButton->setText(checkoutCheckbox->isChecked() ? QStringLiteral("Create and Checkout")
                                                        : QStringLiteral("Create"));
}

bool CreateBranchWindowController::isInputValid() const
{
    const QString text = branchNameTextField->text();
    // The check writes to the status row, which is why a const method casts its constness away. It
    // sees the references on disk, so a branch created elsewhere after the sheet opened can be
    // caught too.
    return checkNewBranchName(*const_cast<CreateBranchWindowController*>(this), text,
                              localBranchSite(inputs_.gitModule, referencesOnDisk()), branchNamesOf(referencesOnDisk()),
                              QStringLiteral("Branch "));
}

void CreateBranchWindowController::fillName()
{
    // A failed name goes before the prefix, so the user can correct it. The prefix is left
    // unselected, so that typing continues after it: "feature/" becomes "feature/login".
    if (lastFailedName()) {
        // Chosen whole, so that typing replaces the name that failed instead of adding to it.
        branchNameTextField->setText(*lastFailedName());
        branchNameTextField->selectAll();
    } else if (const auto prefix = inputs_.gitModule->settings().values().recentNewBranchPrefix) {
        branchNameTextField->setText(*prefix);
    }
}

void CreateBranchWindowController::alwaysCheckOut()
{
    // Cleared so that prepareSubmit does not save the forced tick as the user's own preference.
    remembersCheckout_ = false;
    // If this changes the box, its toggled signal updates the rows and the title; if it was ticked
    // already, the constructor has set both.
    checkoutCheckbox->setChecked(true);
    checkoutCheckbox->hide();
}

bool CreateBranchWindowController::prepareSubmit()
{
    // Saved ahead of the name check, so the choice is remembered even when the name is then
    // refused.
    if (remembersCheckout_ && !UserDefaults::standard().value(PreferenceKey::createBranchSheetCheckoutDontRemember))
        UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, checkoutCheckbox->isChecked());
    // From here on the job and the sheet's overrides use these copies, not the widgets.
    checkout_ = checkoutCheckbox->isChecked();
    targetName_ = branchNameTextField->text();
    if (targetName_.trimmed().isEmpty())
        return false;
    // Checked once more at submit, since the references on disk may have changed after the last
    // keystroke.
    return isInputValid();
}

std::optional<LocalChangesChoice> CreateBranchWindowController::effectiveChoice(const LocalChangesChoice& chosen) const
{
    // Without the switch the local changes stay where they are; nothing to stash.
    return checkout_ ? chosen : LocalChangesChoice{};
}

void CreateBranchWindowController::configure(LocalChangesCheckout& checkout, const Handle& handle) const
{
    // The step captures values and the shared module, not `this`, so it can run without touching
    // the sheet. `checkout` tells create whether to switch to the branch as well, and `force` is
    // supplied when the step runs.
    checkout.steps.push_back({[module = inputs_.gitModule, name = targetName_, start = objectName(gitPoint_),
                               checkout = checkout_](bool force, const LocalChangesCheckout::Monitor& monitor) {
                                  return git::branches::create(*module, name, start, checkout, force,
                                                                         monitor);
                              },
                              QStringLiteral("Creating branch…")});
    // Static storage: the jobs may use it after the sheet is gone.
    std::optional<QString>* lastFailed = &lastFailedName();
    // The name is read from a widget, so the work is posted through the handle and not done in the
    // job itself.
    checkout.firstStepFailed = [handle, lastFailed] {
        handle.post([lastFailed](BranchJobSheet& sheet) {
            *lastFailed = static_cast<CreateBranchWindowController&>(sheet).branchNameTextField->text();
        });
    };
    checkout.firstStepSucceeded = [module = inputs_.gitModule, name = targetName_, lastFailed] {
        // The settings change on the main thread, with the sheet or without it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [module, name, lastFailed] {
                lastFailed->reset();
                // For "feature/login" the slash is at 7 and left(8) keeps "feature/"; "a/b/c"
                // gives "a/b/". A name without a slash clears the prefix, so the next sheet starts
                // with an empty field.
                const qsizetype slash = name.lastIndexOf('/');
                module->settings().modify([&](RepositorySettings::Values& values) {
                    values.recentNewBranchPrefix =
                        slash < 0 ? std::nullopt : std::optional<QString>(name.left(slash + 1));
                });
                // Comes after modify, so that the new prefix is part of what is written.
                RepositorySettings::save(*module);
            },
            Qt::QueuedConnection);
    };
}

} // namespace krel
