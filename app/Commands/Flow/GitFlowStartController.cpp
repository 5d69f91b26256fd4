/*
 * Runs the sheet that starts a git-flow branch, and maps a branch kind to its word, title and
 * prefix for the finish sheet too. The constructor loads the settings off the GUI thread; until
 * they arrive `isInputValid` returns false. The name is checked against the reference rules, the
 * references on disk and, for releases and hotfixes, the tag rules. `submit` runs git-flow in a
 * job; a feature name that could not be started is kept for the next sheet.
 */
#include "Commands/Flow/GitFlowStartController.h"

#include "Commands/Flow/GitFlowRepository.h"
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Refs/NewNameCheck.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

// Shared by all feature sheets until the program ends: set when a start fails, cleared when one
// succeeds, and used to fill in the name field of the next.
std::optional<QString> GitFlowStartController::lastFeatureName;

namespace {

// git-flow asks for-each-ref, which lists a reference of the name and those inside its folder.
bool hasReferenceAt(const QStringList& fullNames, const QString& fullName)
{
    // The slash matters: for refs/heads/feature/a, refs/heads/feature/a/b counts as taken but
    // refs/heads/feature/ab does not.
    return std::any_of(fullNames.begin(), fullNames.end(), [&fullName](const QString& existing) {
        return existing == fullName || existing.startsWith(fullName + u'/');
    });
}

// What git-flow refuses to start itself: a branch of the name here or on "origin", and for
// releases and hotfixes a tag of the version.
std::optional<QString> gitFlowRefusal(const QStringList& fullNames, const QString& branch, const QString& versionTag)
{
    if (hasReferenceAt(fullNames, "refs/heads/" + branch) || hasReferenceAt(fullNames, "refs/remotes/origin/" + branch))
        return "Branch '" + branch + "' already exists";
    // An empty `versionTag` skips the tag check, as for features, which get no tag.
    if (!versionTag.isEmpty() && hasReferenceAt(fullNames, "refs/tags/" + versionTag))
        return "Tag '" + versionTag + "' already exists";
    return std::nullopt;
}

} // namespace

QString gitFlowKindWord(GitFlowBranchKind kind)
{
    switch (kind) {
    case GitFlowBranchKind::feature:
        return QStringLiteral("feature");
    case GitFlowBranchKind::release:
        return QStringLiteral("release");
    case GitFlowBranchKind::hotfix:
        break;
    }
    return QStringLiteral("hotfix");
}

QString gitFlowKindTitle(GitFlowBranchKind kind)
{
    QString word = gitFlowKindWord(kind);
    // The word is never empty, so its first letter exists: feature becomes Feature.
    word[0] = word[0].toUpper();
    return word;
}

// Returns a reference into `settings`, which must outlive its use.
const QString& gitFlowPrefix(const GitFlowSettings& settings, GitFlowBranchKind kind)
{
    switch (kind) {
    case GitFlowBranchKind::feature:
        return settings.featurePrefix;
    case GitFlowBranchKind::release:
        return settings.releasePrefix;
    case GitFlowBranchKind::hotfix:
        break;
    }
    return settings.hotfixPrefix;
}

GitFlowStartController::GitFlowStartController(GitModulePtr gitModule, GitFlowBranchKind kind,
                                               const QList<std::shared_ptr<const LocalBranch>>& localBranches,
                                               QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), kind_(kind),
      branches_(gitflow::sortedByName(localBranches))
{
    auto* column = makeColumn(false);
    const QString title = gitFlowKindTitle(kind_);
    submitButton->setText("Start " + title);
    messageLabel = makeTitleLabel("Start " + title);
    branchPrefixTextField = new QLabel(contentView());
    nameTextField = new QLineEdit(contentView());
    startPointPopUpButton = new QComboBox(contentView());
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(branchPrefixTextField);
    nameRow->addWidget(nameTextField, 1);
    auto* form = new QFormLayout;
    form->addRow(title + " name:", nameRow);
    // The label names the row, not the field inside it.
    nameTextField->setAccessibleName(title + " name");
    form->addRow(tr("Start at:"), startPointPopUpButton);
    column->addWidget(messageLabel);
    column->addLayout(form);
    column->addStretch(1);
    resize(480, 170);

    if (kind_ == GitFlowBranchKind::feature && lastFeatureName)
        nameTextField->setText(*lastFeatureName);
    checkNamesOnDisk(gitModule_, ReferenceSite::namesOf(localBranches), nameTextField);
    // The field was filled in before its signal was connected, so the first state is set by hand.
    updateSubmitButton();
    connect(nameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    connect(startPointPopUpButton, &QComboBox::currentIndexChanged, this, [this] { updateSubmitButton(); });
    gitflow::loadSettings(this, gitModule_, [this](const std::optional<GitFlowSettings>& settings) {
        // Also stored when there are none, which keeps the sheet from being submitted.
        gitflow_ = settings;
        if (gitflow_) {
            branchPrefixTextField->setText(gitFlowPrefix(*gitflow_, kind_));
            // A feature starts at the first branch when the development branch is missing; the
            // others wait for a choice.
            const QString& chosen =
                kind_ == GitFlowBranchKind::hotfix ? gitflow_->masterBranch : gitflow_->developBranch;
            gitflow::fillBranchItems(*startPointPopUpButton, branches_, chosen,
                                     kind_ == GitFlowBranchKind::feature ? 0 : -1);
        }
        updateSubmitButton();
    });
}

bool GitFlowStartController::isInputValid() const
{
    // Checking also writes the status line, which a const method can do only through this cast.
    auto* self = const_cast<GitFlowStartController*>(this);
    // Cleared first, so a message about an earlier name does not stay once the name is valid or
    // empty.
    self->setStatus(SheetStatus::hidden);
    const QString name = nameTextField->text();
    // Input that is merely unfinished is invalid without showing an error.
    if (!gitflow_ || name.isEmpty())
        return false;
    const int index = startPointPopUpButton->currentIndex();
    // The index is -1 for a release or hotfix whose usual start branch is missing, until one is
    // chosen.
    if (index < 0 || index >= branches_.size())
        return false;
    const QString typed = name.trimmed();
    const QStringList onDisk = referencesOnDisk();
    auto site = ReferenceSite::among(QStringLiteral("refs/heads/"), gitModule_->gitDirectory(), onDisk);
    site.namePrefix = gitFlowPrefix(*gitflow_, kind_);
    auto message = newReferenceNameProblem(typed, site);
    const bool tagged = kind_ != GitFlowBranchKind::feature;
    // The tag is checked with its own prefix, not the branch's: typing 1.2 with the version tag v
    // and the prefix release/ looks for the branch release/1.2 and the tag v1.2.
    if (!message)
        message = gitFlowRefusal(onDisk, site.namePrefix + typed, tagged ? gitflow_->versionTag + typed : QString());
    // Releases and hotfixes become tags, whose names git-flow refuses to hand to the shell.
    if (!message && tagged)
        message = git::flow::versionTagProblem(typed);
    if (message) {
        self->setStatus(SheetStatus::error, *message);
        return false;
    }
    return true;
}

void GitFlowStartController::submit()
{
    // A submit during a running job is ignored; the check also makes sure that the selected row is
    // an index into `branches_`.
    if (longOperationInProgress || !isInputValid())
        return;
    // Trimmed as in `isInputValid`, so that the name started is the one checked.
    const QString name = nameTextField->text().trimmed();
    const QString startPoint = branches_[startPointPopUpButton->currentIndex()]->name();
    const QString word = gitFlowKindWord(kind_);
    const bool feature = kind_ == GitFlowBranchKind::feature;
    startJob("Start Git Flow " + gitFlowKindTitle(kind_) + " '" + name + "'", Job::foreground,
             [module = gitModule_, name, startPoint, word, feature](const Handle& sheet,
                                                                    const std::shared_ptr<JobMonitor>& monitor) {
                 sheet.showStatus("Starting " + word + "…");
                 const auto started = git::flow::start(*module, word, name, startPoint, monitor);
                 // Posted before the sheet is ended or refused below, as the name field is still
                 // needed. The field and `lastFeatureName` are touched in the posted call, not in
                 // the job itself.
                 if (feature)
                     sheet.post([ok = started.ok()](BranchJobSheet& ended) {
                         if (ok)
                             lastFeatureName.reset();
                         else
                             lastFeatureName = static_cast<GitFlowStartController&>(ended).nameTextField->text();
                     });
                 // git-flow checks more than the sheet can (a diverged base, its hooks): what it
                 // refuses comes back as typed, with its reason.
                 if (started.ok())
                     sheet.end(KrelSheetResult::success());
                 else
                     sheet.refuse(*monitor, started.error());
             });
}

} // namespace krel
