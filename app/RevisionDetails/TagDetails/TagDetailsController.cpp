/*
 * Shows one tag in a read-only sheet, with its tagger and message or, failing those, git's
 * listing. The widgets are built empty; the first show event starts a background read, which
 * returns its result by value to a second callback that fills them and emits tagShown(). The
 * worker touches no widget, only the module and the tag it captured.
 */
#include "RevisionDetails/TagDetails/TagDetailsController.h"

#include "Appearance/Theme.h"
#include "Git/Commands/References/TagDetails.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Appearance/ThemeColorRoles.h"
#include "Widgets/TextViews/TextViewHelpers.h"
#include "Widgets/Views/GitPointView.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace krel {

namespace {

// The worker's answer. When details is set it wins and listing stays empty; otherwise listing
// holds the text to show.
struct TagText {
    std::optional<AnnotatedTagDetails> details;
    QString listing;
};

} // namespace

TagDetailsController::TagDetailsController(GitModulePtr gitModule, std::shared_ptr<const Tag> tag, QWidget* parent)
    : KrelSheetController(parent)
    , gitModule_(std::move(gitModule))
    , tag_(std::move(tag))
    , load_(this)
    , gitPointView_(new GitPointView(contentView()))
    , taggerAvatarImageView_(new GitAvatarImageView(contentView()))
    , taggerNameLabel_(new QLabel(contentView()))
    , taggerEmailLabel_(new QLabel(contentView()))
    , taggerDateLabel_(new QLabel(contentView()))
    , tagDetailsTextView_(new QPlainTextEdit(contentView()))
{
    setWindowTitle(tr("Tag Details"));
    tagDetailsTextView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    tagDetailsTextView_->setReadOnly(true);
    tagDetailsTextView_->setAccessibleName(tr("Tag message"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    tagDetailsTextView_->setFont(font);
    setThemeColor(tagDetailsTextView_, QPalette::Text, Theme::shared().codeTextColor);
    if (tag_)
        gitPointView_->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(tag_)));
    taggerAvatarImageView_->setFixedSize(32, 32);

    auto* grid = new QGridLayout(contentView());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(gitPointView_, 0, 0, 1, 3);
    // The avatar spans rows 1 to 3 beside the labels in rows 1 and 2, so the message starts in row
    // 4.
    grid->addWidget(taggerAvatarImageView_, 1, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(taggerNameLabel_, 1, 1);
    grid->addWidget(taggerEmailLabel_, 1, 2);
    grid->addWidget(taggerDateLabel_, 2, 1, 1, 2);
    grid->addWidget(tagDetailsTextView_, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    resize(560, 420);
    createStatusRow();
    submitButton->setText(tr("OK"));
    // Nothing can be edited here, so there is nothing to cancel and OK alone remains.
    cancelButton->hide();
}

QString TagDetailsController::formattedTagDate(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
}

void TagDetailsController::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    // Show events come again when a hidden window reappears; the flag limits the read to the first
    // one.
    if (!loadStarted_) {
        loadStarted_ = true;
        load();
    }
}

void TagDetailsController::load()
{
    // Without a module or a tag the sheet stays blank and tagShown() is not emitted.
    if (!gitModule_ || !tag_)
        return;
    load_.start<TagText>(
        jobQueue(), QStringLiteral("Tag details"),
        [module = gitModule_, tag = tag_](const std::shared_ptr<JobMonitor>&) {
            TagText text;
            // Only an annotated tag has an object of its own with tagger, date and message; a
            // lightweight tag points straight at its target.
            if (tag->tagObjectSha()) {
                auto details = git::references::tagDetails(*module, *tag->tagObjectSha());
                if (details.ok())
                    text.details = details.value();
            }
            // A tag object that cannot be read falls back to git's listing, as a lightweight tag does.
            if (!text.details)
                text.listing = git::references::tagMessage(*module, tag->fullReference());
            return text;
        },
        [this](TagText text) {
            if (text.details) {
                taggerAvatarImageView_->setUser(text.details->tagger);
                taggerNameLabel_->setText(text.details->tagger.name);
                taggerEmailLabel_->setText(text.details->tagger.email);
                taggerDateLabel_->setText(formattedTagDate(text.details->taggerDate));
                tagDetailsTextView_->setPlainText(text.details->message);
            } else {
                // A listing names no separate tagger, so the avatar and the three labels are
                // emptied and the text view alone has content.
                taggerAvatarImageView_->setUser(std::nullopt);
                taggerNameLabel_->clear();
                taggerEmailLabel_->clear();
                taggerDateLabel_->clear();
                tagDetailsTextView_->setPlainText(text.listing);
            }
            // Emitted on both paths, after the widgets have their final contents.
            emit tagShown();
        });
}

} // namespace krel
