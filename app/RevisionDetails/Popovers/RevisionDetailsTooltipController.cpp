/*
 * Fills a small popover with one commit, read by a background job that the constructor starts.
 * updateView() first blanks the view through showMessage(), then shows either the commit or a
 * failure text in the subject's place. Both outcomes end in setSubjectGeometry(), which places the
 * parts that depend on the subject's width and fixes the popover's size. viewUpdated() follows
 * once the job's result is shown.
 */
#include "RevisionDetails/Popovers/RevisionDetailsTooltipController.h"

#include "Commands/CommandSupport.h"
#include "RevisionDetails/Common/ReferencesAtRevision.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/ReferencePanelView.h"
#include "Appearance/Theme.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Settings/BugtrackerCollection.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>

namespace krel {

namespace {

// What the job hands to the view. It starts as notFound, so a value that was never filled reads as
// a failure.
struct Loaded {
    GitResult<std::vector<RevisionPtr>> revisions = ResultError(ResultError::Kind::notFound, QString());
    // Character ranges in the commit message, each with the address it leads to.
    QList<BugtrackerLink> links;
};

QFont subjectFont(int size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(size);
    font.setWeight(QFont::Medium);
    return font;
}

// As wide as the text, cut at the maximum.
int textWidth(const QString& text, const QFont& font)
{
    // Only the first line is measured, with 12 pixels to spare: a line of 400 pixels gives 412,
    // and one of 900 is cut to 700. An empty text gives 12.
    const int width = QFontMetrics(font).horizontalAdvance(text.section(u'\n', 0, 0)) + 12;
    return std::min(width, RevisionDetailsTooltipController::maximumSubjectWidth);
}

} // namespace

RevisionDetailsTooltipController::RevisionDetailsTooltipController(RepositoryController* repositoryController,
                                                                   const Sha& sha, QWidget* parent)
    : MouseTrackingView(parent)
    , repositoryController_(repositoryController)
    , sha_(sha)
    , load_(this)
    , avatarImageView_(new GitAvatarImageView(this))
    , authorLabel_(new QLabel(this))
    , authorDateLabel_(new QLabel(this))
    , shaLabel_(new QLabel(this))
    , referencePanelView_(new ReferencePanelView(this))
    , subjectTextView_(new QTextBrowser(this))
    , separateWindowButton_(new QPushButton(tr("Open in Separate Window"), this))
{
    // There is no layout: these parts have fixed places, while the sha, the button and the subject
    // are placed by setSubjectGeometry().
    avatarImageView_->setGeometry(10, 10, 26, 26);
    authorLabel_->setGeometry(44, 6, 300, 18);
    authorDateLabel_->setGeometry(44, 24, 300, 16);
    shaLabel_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    referencePanelView_->setGeometry(10, 46, 600, 22);
    subjectTextView_->setFrameShape(QFrame::NoFrame);
    subjectTextView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    subjectTextView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    subjectTextView_->setLineWrapMode(QTextEdit::NoWrap);
    subjectTextView_->setOpenExternalLinks(false);
    // A click on a link then only emits anchorClicked(). Otherwise the browser would try to load
    // the target in place of the subject.
    subjectTextView_->setOpenLinks(false);
    connect(separateWindowButton_, &QPushButton::clicked, this,
            &RevisionDetailsTooltipController::showRevisionInSeparateWindow);
    // Comes last, because it uses all the widgets created above.
    updateView();
}

void RevisionDetailsTooltipController::showRevisionInSeparateWindow()
{
    if (repositoryController_)
        ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(repositoryController_),
                                                       std::make_shared<RevisionDiffTarget::Revision>(sha_));
}

void RevisionDetailsTooltipController::updateView()
{
    // This path emits no viewUpdated(): it runs inside the constructor, before anyone can connect
    // to the signal.
    if (!repositoryController_ || !repositoryController_->document()->repositoryData() || !repositoryController_->document()->gitModule()) {
        showMessage(tr("Not available"));
        return;
    }
    const RepositoryDataPtr data = repositoryController_->document()->repositoryData();
    // Blanks the view and gives it a valid size for the time of the load.
    showMessage(QString());
    load_.start<Loaded>(
        repositoryController_->document()->jobQueue(), QStringLiteral("Revision popover"),
        [module = repositoryController_->document()->gitModule(), sha = sha_, data](const std::shared_ptr<JobMonitor>&) {
            Loaded loaded;
            loaded.revisions = git::log::loadRevisions({sha}, *module);
            // The links are searched in the job, to keep that work off the interface. Without
            // bugtrackers the list stays empty and the subject is plain text.
            if (loaded.revisions.ok() && !loaded.revisions.value().empty() && data->bugtrackers)
                loaded.links = data->bugtrackers->links(
                    loaded.revisions.value().front()->header().message,
                    UserDefaults::standard().value(PreferenceKey::showBugtrackerHyperlinks));
            return loaded;
        },
        [this, data](Loaded&& loaded) {
            // A successful read can still bring no commit. That case gets its own "not found"
            // text, while a real error shows its own description.
            if (!loaded.revisions.ok() || loaded.revisions.value().empty()) {
                const QString failure =
                    loaded.revisions.ok()
                        ? ResultError(ResultError::Kind::notFound, "Commit " + sha_.hexString() + " not found").description()
                        : loaded.revisions.error().description();
                logError("getRevision(_:_:): " + failure);
                showMessage(failure);
                emit viewUpdated();
                return;
            }
            const RevisionHeader& header = loaded.revisions.value().front()->header();
            avatarImageView_->setUser(header.author);
            authorLabel_->setText(header.author.name);
            authorDateLabel_->setText(QLocale().toString(header.authorDate.toLocalTime(), QLocale::ShortFormat));
            shaLabel_->setText(sha_.shortHexString());
            // Undoes the hiding done by showMessage().
            separateWindowButton_->show();
            const QList<DecoratedReference> references = referencesAtRevision(*data, sha_);
            // The panel takes "no references" as an absent value, not as an empty list, and is
            // hidden then.
            referencePanelView_->references = references.isEmpty() ? std::nullopt : std::optional(references);
            referencePanelView_->reload();
            referencePanelView_->setVisible(!references.isEmpty());

            // The document has to be empty before the insertion, because the link positions are
            // offsets into the message and are used as cursor positions.
            subjectTextView_->clear();
            QTextCharFormat format;
            format.setFont(subjectFont(15));
            format.setForeground(Theme::shared().labelColor.color());
            QTextCursor cursor(subjectTextView_->document());
            cursor.insertText(header.message, format);
            for (const BugtrackerLink& link : loaded.links) {
                QTextCharFormat linkFormat;
                linkFormat.setAnchor(true);
                linkFormat.setAnchorHref(link.url);
                linkFormat.setForeground(Theme::shared().hyperlinkTextColor.color());
                linkFormat.setFontUnderline(true);
                // The first call sets the anchor, the second extends the selection up to, but not
                // including, `end`. In "Fix #12" a link from 4 to 7 covers "#12". Merging changes
                // only the properties set in linkFormat, so the subject's font stays.
                cursor.setPosition(int(link.start));
                cursor.setPosition(int(link.end), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(linkFormat);
            }
            // The reference panel reaches from 46 to 68, so the subject starts at 74 below it, or
            // takes its place at 46. The width ends up between 360 and 700.
            setSubjectGeometry(references.isEmpty() ? 46 : 74,
                               std::max(int(minimumSubjectWidth), textWidth(header.message, subjectFont(15))));
            emit viewUpdated();
        });
}

// Also serves as the reset before a load, with an empty text. It hides the button and the
// reference panel, which the completed load shows again when it has a commit.
void RevisionDetailsTooltipController::showMessage(const QString& text)
{
    avatarImageView_->setUser(std::nullopt);
    authorLabel_->clear();
    authorDateLabel_->clear();
    separateWindowButton_->hide();
    shaLabel_->clear();
    referencePanelView_->hide();
    subjectTextView_->clear();
    QTextCharFormat format;
    format.setFont(subjectFont(13));
    format.setForeground(Theme::shared().secondaryLabelColor.color());
    QTextCursor(subjectTextView_->document()).insertText(text, format);
    // No minimum width is applied here, so subjectWidth() can be as low as 12, while the popover
    // itself stays 370 wide.
    setSubjectGeometry(20, textWidth(text, subjectFont(13)));
}

void RevisionDetailsTooltipController::setSubjectGeometry(int top, int width)
{
    subjectTop_ = top;
    subjectWidth_ = width;
    // Measured with the 15 point font for messages too, so the line has the same height in both
    // cases. It holds one line; with wrapping and scroll bars off, further lines of a message are
    // not visible.
    const int lineHeight = QFontMetrics(subjectFont(15)).height() + 8;
    subjectTextView_->setGeometry(10, top, width, lineHeight);
    // `right` is the popover's full width: a subject of 360 gives 380, one of 700 gives 720, and a
    // short message 370.
    const int right = std::max(10 + width, 360) + 10;
    shaLabel_->setGeometry(right - 80, 6, 70, 18);
    // The button needs its final width before it can be aligned to end 10 pixels from the right
    // edge, where the sha label ends too.
    separateWindowButton_->adjustSize();
    separateWindowButton_->move(right - separateWindowButton_->width() - 10, 22);
    setFixedSize(right, top + lineHeight + 10);
}

} // namespace krel
