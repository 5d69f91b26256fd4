/*
 * Collects a tag's name, message and push choice, then creates the tag and pushes it in a
 * background job. isInputValid checks the name against the tags already there and sets the status
 * line as it goes. submit runs that check again, copies the input into a CreateTagJob and starts
 * it. The job reports back through the sheet's handle: it either ends the sheet with a result or
 * refuses, which leaves it open.
 */
#include "Commands/Tag/CreateTagController.h"

#include "Sheets/GitReferenceFormatter.h"
#include "Git/Commands/Remotes/Push.h"
#include "Git/Commands/Tags/Tags.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/AutoComplete/ReferenceNameAutoCompleteProvider.h"
#include "Widgets/Views/GitPointView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Holds everything the job needs by value or shared pointer, so running it reads neither widgets
// nor members of the sheet.
struct CreateTagJob {
    GitModulePtr gitModule;
    QString name;
    // Without a value when the message field was empty, rather than holding an empty string.
    std::optional<QString> message;
    std::shared_ptr<const GitPoint> target;
    std::vector<std::shared_ptr<const Remote>> remotes; // empty: no push

    // Empty when git refused the tag: the sheet then stays open with what was typed.
    std::optional<KrelSheetResult> run(const BranchJobSheet::Handle& sheet,
                                       const std::shared_ptr<JobMonitor>& monitor) const
    {
        sheet.showStatus("Creating '" + name + "' tag…");
        const auto created = git::tags::create(*gitModule, name, message, *target, monitor);
        if (!created.ok()) {
            sheet.refuse(*monitor, created.error());
            return std::nullopt;
        }
        // The full name, such as "refs/tags/v1.0" for "v1.0", keeps git from confusing the tag
        // with a branch of the same name.
        const QString refspec = "refs/tags/" + name;
        for (const auto& remote : remotes) {
            // A cancelled job stops here: no further remote is contacted.
            if (monitor->isCanceled())
                return KrelSheetResult::cancel();
            sheet.showStatus("Pushing '" + name + "' to '" + remote->name() + "'…");
            const auto pushed = git::remotes::pushRefspec(*gitModule, *remote, refspec, monitor);
            // The first failure ends the loop and undoes nothing. With remotes a, b and c and a
            // failure at b, the local tag and the one on a stay, and c is not tried. A push that
            // fails after a cancel is reported as the cancel, not as an error.
            if (!pushed.ok())
                return monitor->isCanceled() ? KrelSheetResult::cancel() : KrelSheetResult::failure(pushed.error());
        }
        return KrelSheetResult::success();
    }
};

} // namespace

CreateTagController::CreateTagController(GitModulePtr gitModule, const QList<std::shared_ptr<const Tag>>& tags,
                                         std::vector<std::shared_ptr<const Remote>> remotes,
                                         std::shared_ptr<const GitPoint> gitPoint, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), remotes_(std::move(remotes)),
      gitPoint_(std::move(gitPoint))
{
    auto* column = makeColumn(false);
    messageLabel = makeTitleLabel(tr("Create Tag"));
    gitPointView = new GitPointView(contentView());
    gitPointView->setGitPoint(AnyGitPoint(gitPoint_));
    tagNameTextField = new AutoCompleteTextField(contentView());
    tagNameTextField->setValidator(new GitReferenceFormatter(tagNameTextField));
    QList<ReferencePtr> tagReferences;
    for (const auto& tag : tags)
        tagReferences.append(tag);
    tagNameTextField->autoCompleteProvider = std::make_shared<ReferenceNameAutoCompleteProvider>(tagReferences);
    checkNamesOnDisk(gitModule_, ReferenceSite::namesOf(tags), tagNameTextField);
    tagMessageTextView = new QPlainTextEdit(contentView());
    tagMessageTextView->setPlaceholderText(tr("Message (optional)"));
    // Tab leads on to the buttons, as in the sheet's other fields, rather than into the message.
    tagMessageTextView->setTabChangesFocus(true);
    pushCheckbox = new QCheckBox(remotes_.empty() ? tr("Push") : tr("Push to all remotes"), contentView());
    // Without a remote there is nowhere to push: the box is off, and the choice kept for later.
    pushCheckbox->setEnabled(!remotes_.empty());
    pushCheckbox->setChecked(!remotes_.empty() && UserDefaults::standard().value(PreferenceKey::createTagSheetPush));

    column->addWidget(messageLabel);
    column->addWidget(gitPointView);
    column->addWidget(fieldLabel(tr("Tag name:"), tagNameTextField));
    column->addWidget(tagNameTextField);
    column->addWidget(fieldLabel(tr("Message:"), tagMessageTextView));
    column->addWidget(tagMessageTextView, 1);
    column->addWidget(pushCheckbox);
    resize(520, 360);

    // The stored push choice was ticked before the signals below are connected, so the button's
    // state and title have to be set once by hand. This comes after all widgets are built because
    // the title is read from the checkbox.
    updateSubmitButton();
    updateSubmitButtonTitle();
    connect(tagNameTextField, &QLineEdit::textChanged, this, [this] { updateSubmitButton(); });
    connect(pushCheckbox, &QCheckBox::toggled, this, [this] { updateSubmitButtonTitle(); });
}

void CreateTagController::updateSubmitButtonTitle()
{
    submitButton->setText(pushCheckbox->isChecked() ? tr("Create and Push") : tr("Create"));
}

bool CreateTagController::isInputValid() const
{
    // setStatus changes the sheet while this override is const, hence the cast. Calling this
    // method therefore also changes what the user sees.
    auto* self = const_cast<CreateTagController*>(this);
    // Cleared first so that a corrected name leaves no old message behind. An empty field is
    // invalid but shows no message.
    self->setStatus(SheetStatus::hidden);
    const QString text = tagNameTextField->text();
    if (text.isEmpty())
        return false;
    const auto site = ReferenceSite::among(QStringLiteral("refs/tags/"), gitModule_->gitDirectory(), referencesOnDisk());
    // With "v1" present, "V1" is refused as well: loose tags are files, and on a disk that ignores
    // case both names would be the same file. This comes before the general name check, so a taken
    // name gets the warning rather than an error.
    if (site.holdsInAnyCase(text)) {
        self->setStatus(SheetStatus::warning, "Tag '" + text + "' already exists");
        return false;
    }
    if (const auto message = newReferenceNameProblem(text, site)) {
        self->setStatus(SheetStatus::error, *message);
        return false;
    }
    return true;
}

void CreateTagController::submit()
{
    // Stops a second submit while a job runs, and checks the name again at the last moment.
    if (longOperationInProgress || !isInputValid())
        return;
    const bool push = pushCheckbox->isChecked();
    const QString text = tagMessageTextView->toPlainText();
    // The values follow the order of the fields in CreateTagJob, so a field added there needs its
    // place here too. An unticked box becomes an empty remote list, which makes the job skip the
    // push loop.
    const CreateTagJob job{gitModule_, tagNameTextField->text(),
                           text.isEmpty() ? std::nullopt : std::optional<QString>(text), gitPoint_,
                           push ? remotes_ : std::vector<std::shared_ptr<const Remote>>()};
    // Without remotes the box is forced off, and saving that would overwrite a stored "on". The
    // choice is saved before the job starts, so it is kept even if git refuses the tag.
    if (!remotes_.empty())
        UserDefaults::standard().set(PreferenceKey::createTagSheetPush, push);
    const QString jobName = (push ? "Create and push tag '" : "Create tag '") + job.name + "'";
    startJob(jobName, Job::logged, [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
        // No result means that run has already refused through the handle, so the sheet must not
        // be ended here.
        if (auto result = job.run(sheet, monitor))
            sheet.end(std::move(*result));
    });
}

} // namespace krel
