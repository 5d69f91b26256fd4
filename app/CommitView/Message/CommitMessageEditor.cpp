/*
 * Fills the subject and description fields with messages from elsewhere (the draft, the one for an
 * amend, git's prepared one, the commit template) without overwriting what the user types. A read
 * of the first three takes a generation number and a copy of the fields' text; its answer is
 * dropped when the generation has moved on, and leaves the fields alone when their text has
 * changed. Losing the focus stores the typed message, as the draft or for the amend. The
 * description's height is animated towards that of its text, up to a cap.
 */
#include "CommitView/Message/CommitMessageEditor.h"

#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Message/CommitMessage.h"
#include "Git/Commands/Config/Config.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Refs/ReadHead.h"
#include "Git/Repository/DraftSaves.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/OffInterface.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Widgets/TextViews/TextViewHelpers.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/UserDefaults.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace krel {

namespace {
// How long the message fields wait after a focus change, so that a move between them settles.
constexpr int focusSettleMilliseconds = 150;
} // namespace

// The fields and the box get no parent here and the destructor does not delete them, so that falls
// to the widget they are placed in. The animation belongs to the editor.
CommitMessageEditor::CommitMessageEditor(RepositoryDocument* document, QObject* parent)
    : QObject(parent)
    , document_(document)
    , subjectField_(new CommitHeaderTextView)
    , descriptionField_(new CommitDescriptionTextView)
    , amendCheckBox_(new QCheckBox(tr("Amend")))
    , descriptionAnimation_(new QVariantAnimation(this))
{
    subjectField_->placeholder = tr("Subject");
    descriptionField_->placeholder = tr("Description");
    subjectField_->setAccessibleName(subjectField_->placeholder);
    descriptionField_->setAccessibleName(descriptionField_->placeholder);
    passFocusBetween(subjectField_, descriptionField_);
    connect(subjectField_, &CommitHeaderTextView::pasteRequested, this, [this](const QString& text, bool* taken) {
        // A whole message pasted into an empty subject (or one holding the template) fills both fields.
        const CommitMessage parts = CommitMessage::split(text);
        // "Fix crash\n\nDetails" fills both fields; "Fix crash\n" has no description, so `taken`
        // stays false and the subject pastes it as usual.
        if (!messageIsEmptyOrTemplate() || parts.subject.isEmpty() || parts.description.isEmpty())
            return;
        // The fields' change handlers update the button and the height.
        setCommitMessage(text);
        *taken = true;
    });
    descriptionField_->setFont(DesignConsts::messageEditorFont());
    descriptionField_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (PlaceHolderTextView* field :
         {static_cast<PlaceHolderTextView*>(subjectField_), static_cast<PlaceHolderTextView*>(descriptionField_)}) {
        connect(field, &PlaceHolderTextView::becameFirstResponder, this, [this] { fieldFocusChanged(true); });
        connect(field, &PlaceHolderTextView::resignedFirstResponder, this, [this] { fieldFocusChanged(false); });
    }
    connect(descriptionAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { descriptionField_->setFixedHeight(height.toInt()); });
    // Also on a width change, which wraps the description anew.
    connect(descriptionField_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CommitMessageEditor::updateDescriptionHeight);
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, &CommitMessageEditor::applyUserDefault);
    // The signal reports changes only, so the starting values are applied by hand. The subject
    // limits need no such call: the counter reads them at each change of the text.
    applyUserDefault(PreferenceKey::pageGuideLinePosition.key);
    applyUserDefault(PreferenceKey::enableCommitSpellChecking.key);
}

CommitMessageEditor::~CommitMessageEditor() = default;

// Null once the document is gone, since document_ is a QPointer; no message or template read
// starts then.
GitModulePtr CommitMessageEditor::gitModule() const
{
    return document_ ? document_->gitModule() : nullptr;
}

void CommitMessageEditor::applyUserDefault(const QString& key)
{
    const UserDefaults& defaults = UserDefaults::standard();
    if (key == PreferenceKey::pageGuideLinePosition.key)
        descriptionField_->setPageGuideLinePosition(defaults.value(PreferenceKey::pageGuideLinePosition));
    else if (key == PreferenceKey::commitSubjectLimitLow.key || key == PreferenceKey::commitSubjectLimitHigh.key)
        subjectField_->updateCharacterCount();
    else if (key == PreferenceKey::enableCommitSpellChecking.key)
        subjectField_->setContinuousSpellCheckingEnabled(defaults.value(PreferenceKey::enableCommitSpellChecking));
}

bool CommitMessageEditor::amending() const
{
    return amendCheckBox_->isChecked();
}

void CommitMessageEditor::setAmend(bool on)
{
    // Blocks the box's signals, so that its listeners do not take this for a tick by the user.
    const QSignalBlocker quiet(amendCheckBox_);
    amendCheckBox_->setChecked(on);
}

QString CommitMessageEditor::commitMessage() const
{
    return CommitMessage{subjectField_->string(), descriptionField_->toPlainText()}.joined();
}

void CommitMessageEditor::setCommitMessage(const QString& message)
{
    // A prepared message still being read would replace this one.
    abandonMessageRead();
    const CommitMessage parts = CommitMessage::split(message);
    subjectField_->setString(parts.subject);
    descriptionField_->setPlainText(parts.description);
}

// setPlainText() would clear the undo history, so the text is replaced through a cursor as one
// edit.
void CommitMessageEditor::replaceCommitMessage(const QString& message)
{
    abandonMessageRead();
    const CommitMessage parts = CommitMessage::split(message);
    const auto replace = [](QTextEdit* field, const QString& text) {
        // An unchanged field gets no undo step of its own.
        if (field->toPlainText() == text)
            return;
        QTextCursor cursor(field->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    };
    replace(subjectField_, parts.subject);
    replace(descriptionField_, parts.description);
}

void CommitMessageEditor::showPreparedMessage()
{
    showMessageReadBy([](GitModule& module) { return module.loadPreparedCommitMessage(); });
}

// Call it after the box has changed, since amending() reads the box. The draft has to be stored
// before showAmendMessage(), whose answer replaces the text in the fields.
void CommitMessageEditor::amendStateChanged()
{
    const GitModulePtr module = gitModule();
    if (!module)
        return;
    if (amending()) {
        // Fields still waiting for the draft do not hold it yet.
        if (!messageReadPending())
            DraftSaves::keepMessage(module, commitMessage());
        showAmendMessage();
    } else {
        // Leaving the amend gives up what was typed for it.
        amendedSha_.reset();
        DraftSaves::keepAmend(module, std::nullopt);
        showPreparedMessage();
    }
}

// Leaves the fields and the stored amend message as they are; only the box and the remembered
// commit are cleared.
void CommitMessageEditor::stopAmending()
{
    setAmend(false);
    amendedSha_.reset();
}

void CommitMessageEditor::operationChanged()
{
    // The stored draft is emptied before the read below, which could otherwise bring the old
    // message back.
    DraftSaves::keepMessage(gitModule(), QString());
    stopAmending();
    showPreparedMessage();
}

// The caller names the module and the mode, so neither the document nor the box is asked. For an
// amend whose commit has not been read yet, nothing is stored.
void CommitMessageEditor::keepTypedMessage(const GitModulePtr& module, bool amend)
{
    if (amend)
        keepAmendMessage(module);
    else
        DraftSaves::keepMessage(module, commitMessage());
}

void CommitMessageEditor::showAmendMessage()
{
    const GitModulePtr module = gitModule();
    if (!module)
        return;
    // Until the answer arrives there is no commit to store under, so keepAmendMessage() does
    // nothing meanwhile.
    amendedSha_.reset();
    const uint64_t generation = startMessageRead();
    DraftSaves::readAfterSaves(
        this,
        [module] {
            const auto head = resolveHeadSha(*module);
            const std::optional<Sha> sha = head.ok() ? std::optional(head.value()) : std::nullopt;
            const auto typed = module->settings().values().amendDraft;
            // A message typed for an amend counts only while HEAD is still the commit it was typed
            // for. After HEAD has moved, or when it cannot be resolved, the last commit's message
            // is used.
            if (sha && typed && typed->sha == sha->hexString())
                return std::pair(sha, typed->message);
            return std::pair(sha, git::log::lastCommitMessage(*module));
        },
        [this, generation](const std::pair<std::optional<Sha>, QString>& read) {
            // Tick and clear the box quickly: the amend read is generation 5, the draft read 6.
            // When the answer for 5 arrives, readGeneration_ is 6 and it is dropped, its commit
            // included.
            if (readGeneration_ != generation)
                return;
            // What was typed meanwhile is the amend's message.
            amendedSha_ = read.first;
            if (finishMessageRead())
                setCommitMessage(read.second);
            emit messageShown();
        });
}

void CommitMessageEditor::keepAmendMessage(const GitModulePtr& module)
{
    if (amendedSha_)
        DraftSaves::keepAmend(module, RepositorySettings::AmendDraft{amendedSha_->hexString(), commitMessage()});
}

// `read` runs off the GUI thread, so it may use the module it is handed but not the fields. The
// lambda's copy of the pointer keeps that module alive until the read is done.
void CommitMessageEditor::showMessageReadBy(std::function<QString(GitModule&)> read)
{
    const GitModulePtr module = gitModule();
    if (!module)
        return;
    const uint64_t generation = startMessageRead();
    DraftSaves::readAfterSaves(
        this, [module, read = std::move(read)] { return read(*module); },
        [this, generation](const QString& message) {
            if (readGeneration_ != generation)
                return;
            if (finishMessageRead())
                setCommitMessage(message);
            // Sent even when the typed text was kept, since the end of the read itself changes
            // what may be stored.
            emit messageShown();
        });
}

uint64_t CommitMessageEditor::startMessageRead()
{
    messageBeforeRead_ = commitMessage();
    return ++readGeneration_;
}

// Raising the generation makes an answer still under way arrive stale, so it touches nothing.
void CommitMessageEditor::abandonMessageRead()
{
    messageBeforeRead_.reset();
    ++readGeneration_;
}

bool CommitMessageEditor::finishMessageRead()
{
    // Asked before the reset, which would make the answer false each time.
    const bool untouched = messageReadPending();
    messageBeforeRead_.reset();
    return untouched;
}

// Compares texts, not edits: a letter typed and deleted again leaves the read pending, and its
// answer still fills the fields.
bool CommitMessageEditor::messageReadPending() const
{
    // Typing meanwhile makes the fields the user's again.
    return messageBeforeRead_ && *messageBeforeRead_ == commitMessage();
}

void CommitMessageEditor::setEditable(bool editable)
{
    // Also read on focus changes and when a template arrives: while it is false nothing is stored,
    // filled in or cleared there.
    editable_ = editable;
    for (QTextEdit* field : {static_cast<QTextEdit*>(subjectField_), static_cast<QTextEdit*>(descriptionField_)})
        editable ? enableEditing(field) : disableEditing(field);
    amendCheckBox_->setEnabled(editable);
}

void CommitMessageEditor::setMaximumDescriptionLines(int lines)
{
    maximumDescriptionLines_ = lines;
    updateDescriptionHeight();
}

void CommitMessageEditor::updateDescriptionHeight()
{
    // The line height is the font's, so that the cap holds whole lines of this platform's font.
    const int lineHeight = descriptionField_->fontMetrics().lineSpacing();
    const int frame = 2 * descriptionField_->frameWidth();
    const int textHeight = qCeil(descriptionField_->document()->size().height());
    // With a line height of 16, 17 lines and no frame, text 40 high wants 47; text 400 high is
    // held to 17 * 16 + 7 = 279 and scrolls.
    const int wanted =
        qMin(qMax(textHeight, lineHeight) + 7, maximumDescriptionLines_ * lineHeight + 7) + frame;
    // Measured against the last target, not the height on screen, so the size changes that the
    // animation itself causes do not restart it.
    const int change = wanted - descriptionHeight_;
    if (change == 0)
        return;
    const bool first = descriptionHeight_ == 0;
    descriptionHeight_ = wanted;
    descriptionAnimation_->stop();
    // A height of 0 means none has been set yet: the first one is applied at once instead of
    // growing into view.
    if (first) {
        descriptionField_->setFixedHeight(wanted);
        return;
    }
    // Growth of less than 30 pixels, such as one more line, takes 50 ms to keep up with typing;
    // larger growth and any shrinking take 150.
    descriptionAnimation_->setDuration(change > 0 && change < 30 ? 50 : 150);
    // From the height now on screen, so an animation cut short goes on without a jump.
    descriptionAnimation_->setStartValue(descriptionField_->height());
    descriptionAnimation_->setEndValue(wanted);
    descriptionAnimation_->start();
}

bool CommitMessageEditor::messageIsEmptyOrTemplate() const
{
    const QString message = commitMessage();
    return message.isEmpty() || (commitTemplate_ && message == *commitTemplate_);
}

void CommitMessageEditor::fieldFocusChanged(bool focused)
{
    const GitModulePtr module = gitModule();
    // Fields that cannot be edited hold nothing typed; a stopped rebase keeps git's message file as git wrote it.
    // While amending they hold the last commit's message, kept apart: the draft stays the one for a new commit.
    if (!focused && module && editable_ && !messageReadPending()) {
        // Stored at once rather than after the delay below, which may clear the fields.
        if (amending())
            keepAmendMessage(module);
        else
            DraftSaves::keepMessage(module, commitMessage());
    }
    // A move between the fields sends a loss and a gain. When their timers fire the focus is in a
    // field, so the loss does nothing and the gain reads the template.
    QTimer::singleShot(focusSettleMilliseconds, this, [this, focused] {
        const bool inFields = subjectField_->hasFocus() || descriptionField_->hasFocus();
        if (focused && inFields) {
            loadCommitTemplate();
        } else if (!focused && !inFields && editable_ && !messageReadPending() && messageIsEmptyOrTemplate()) {
            // An untouched template goes again; the move between the two fields keeps it.
            setCommitMessage(QString());
            emit messageShown();
        }
    });
}

void CommitMessageEditor::loadCommitTemplate()
{
    const GitModulePtr module = gitModule();
    if (!module)
        return;
    runOffInterface(
        this,
        [module] {
            const auto result = git::config::commitTemplate(*module);
            // Passed through split() and joined() so that it has the form commitMessage() gives.
            // The raw text, with its closing line feed, would never equal the fields' message, and
            // an untouched template would look typed.
            return result.ok() ? std::optional(CommitMessage::split(result.value().second).joined()) : std::nullopt;
        },
        [this](const std::optional<QString>& text) {
            commitTemplate_ = text;
            // Checked on arrival, not when the read began, because the user may have typed in
            // between.
            if (text && editable_ && !messageReadPending() && commitMessage().isEmpty())
                setCommitMessage(*text);
            emit messageShown();
        });
}

} // namespace krel
