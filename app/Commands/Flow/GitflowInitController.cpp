/*
 * Collects branch names and prefixes in text fields, checks them together and runs git-flow's init
 * with them as a job. The constructor fills in defaults, and each edit goes through refresh to the
 * submit button. isInputValid holds the rules and also writes the status text, stopping at the
 * first problem. submit asks it again, then copies the texts into a settings value, so the job
 * doesn't read the widgets.
 */
#include "Commands/Flow/GitflowInitController.h"

#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Refs/NewNameCheck.h"
#include "Git/Refs/ReferenceNameValidation.h"
#include "Git/Repository/ModuleRun.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

GitflowInitController::GitflowInitController(GitModulePtr gitModule,
                                             const QList<std::shared_ptr<const LocalBranch>>& localBranches,
                                             QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule))
{
    auto* column = makeColumn(true);
    submitButton->setText(QStringLiteral("Initialize Git Flow"));
    messageLabel = makeTitleLabel(tr("Initialize Git Flow"));
    // Only the exact name "main" counts, case included. Without it, also in a repository with no
    // branches yet, "master" is proposed.
    const bool hasMain = std::any_of(localBranches.begin(), localBranches.end(),
                                     [](const auto& branch) { return branch->name() == QLatin1String("main"); });
    // The text is set before the signal is connected, so making a field triggers no refresh. The
    // validation reads all six fields, and the later ones don't exist yet while the earlier ones
    // are made.
    const auto field = [this](const QString& text) {
        auto* edit = new QLineEdit(text, contentView());
        connect(edit, &QLineEdit::textChanged, this, [this] { refresh(true); });
        return edit;
    };
    productionBranchTextField = field(hasMain ? QStringLiteral("main") : QStringLiteral("master"));
    developmentBranchTextField = field(QStringLiteral("develop"));
    featurePrefixTextField = field(QStringLiteral("feature/"));
    releasePrefixTextField = field(QStringLiteral("release/"));
    hotfixPrefixTextField = field(QStringLiteral("hotfix/"));
    versionTagPrefixTextField = field(QString());
    auto* form = new QFormLayout;
    form->addRow(tr("Production branch:"), productionBranchTextField);
    form->addRow(tr("Development branch:"), developmentBranchTextField);
    form->addRow(tr("Feature prefix:"), featurePrefixTextField);
    form->addRow(tr("Release prefix:"), releasePrefixTextField);
    form->addRow(tr("Hotfix prefix:"), hotfixPrefixTextField);
    form->addRow(tr("Version tag prefix:"), versionTagPrefixTextField);
    column->addWidget(messageLabel);
    column->addLayout(form);
    column->addStretch(1);
    resize(520, 300);
    refresh(false);
}

// The argument has no effect here: the typed text stays either way.
void GitflowInitController::refresh(bool) { updateSubmitButton(); }

// Const by its interface, yet it changes the sheet: the old status is cleared first, so a message
// about earlier input doesn't linger. An empty required field returns false without a message. The
// version tag prefix isn't among the required ones and starts out empty.
bool GitflowInitController::isInputValid() const
{
    auto* self = const_cast<GitflowInitController*>(this);
    self->setStatus(SheetStatus::hidden);
    const QList<QLineEdit*> required{productionBranchTextField, developmentBranchTextField, featurePrefixTextField,
                                     releasePrefixTextField, hotfixPrefixTextField};
    for (QLineEdit* field : required)
        if (field->text().isEmpty())
            return false;
    for (QLineEdit* field : {productionBranchTextField, developmentBranchTextField}) {
        // Either may exist already; only git's rules and the file system's limits apply.
        if (const auto message =
                newReferenceNameProblem(field->text(), {QStringLiteral("refs/heads/"), gitModule_->gitDirectory(), {}, {}})) {
            self->setStatus(SheetStatus::error, *message);
            return false;
        }
    }
    for (QLineEdit* field : {featurePrefixTextField, releasePrefixTextField, hotfixPrefixTextField,
                             versionTagPrefixTextField}) {
        // Despite its name, the call yields a message when the prefix is bad and nothing when it
        // is fine.
        if (const auto message = isValidReferencePrefix(field->text())) {
            self->setStatus(SheetStatus::error, *message);
            return false;
        }
    }
    if (const auto message = git::flow::versionTagProblem(versionTagPrefixTextField->text())) {
        self->setStatus(SheetStatus::error, *message);
        return false;
    }
    // git-flow's init accepts one branch for both, then refuses every later command.
    if (productionBranchTextField->text() == developmentBranchTextField->text()) {
        self->setStatus(SheetStatus::error, tr("Production and development branches must differ"));
        return false;
    }
    // Branches are told apart by their prefix: one kind would be listed and finished as another.
    const QList<QLineEdit*> prefixes{featurePrefixTextField, releasePrefixTextField, hotfixPrefixTextField};
    // Each pair is tried both ways round, so it doesn't matter which field holds the shorter text.
    // With "feature/" and "feature/hot/" the second starts with the first and is refused; equal
    // prefixes are caught the same way. Comparing the pointers keeps a field from matching itself.
    for (QLineEdit* prefix : prefixes)
        for (QLineEdit* other : prefixes)
            if (prefix != other && other->text().startsWith(prefix->text())) {
                self->setStatus(SheetStatus::error,
                                tr("Feature, release and hotfix prefixes must differ, and none may start another"));
                return false;
            }
    return true;
}

void GitflowInitController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    // The values go in by position, so their order has to follow the members of GitFlowSettings.
    const GitFlowSettings settings{productionBranchTextField->text(), developmentBranchTextField->text(),
                                   featurePrefixTextField->text(),    releasePrefixTextField->text(),
                                   hotfixPrefixTextField->text(),     versionTagPrefixTextField->text()};
    startJob(QStringLiteral("GitFlow Init"), Job::foreground,
             [module = gitModule_, settings](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                 // A failed init puts the settings back; only a branch it made would be news to the window.
                 const auto branches = [module] {
                     // By default for-each-ref prints each branch's object ID beside its name, so
                     // a moved branch changes the text as well as a new one.
                     const auto listed = runInModule(*module, {QStringLiteral("for-each-ref"), QStringLiteral("refs/heads")},
                                                     {.silent = true});
                     return listed.ok() ? std::optional(listed.value().stdoutText) : std::nullopt;
                 };
                 const auto before = branches();
                 // init runs while the arguments are evaluated, so the lambda's second listing
                 // shows the state after it. `before` is tested on its own because two failed
                 // listings would compare equal and pass for unchanged.
                 sheet.endOrRefuse(*monitor, git::flow::init(*module, settings, monitor),
                                   [&] { return before && branches() == before; });
             });
}

QWidget* GitflowInitController::refusableField() const
{
    return developmentBranchTextField;
}

} // namespace krel
