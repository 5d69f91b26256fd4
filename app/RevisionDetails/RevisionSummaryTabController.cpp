/*
 * Fills one scrolling page with the identities, id, references, parents, message and changed files
 * of a single commit. show() stores the module, the sha and the details, has refresh() write the
 * texts from them, and sets the file list last. refresh() can also run alone, for instance after
 * searchString changes, because it works from the stored details. Issue links and file diffs
 * arrive later from background work: links are laid over text that is already visible, diffs go to
 * the file list with the request number that asked for them. A link's href is either a sha or a
 * web address, and linkClicked() tells them apart.
 */
#include "RevisionDetails/RevisionSummaryTabController.h"

#include "Appearance/FileStatusIconService.h"
#include "Appearance/FileTypeIconService.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "Git/Repository/RepositoryStashes.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionDetails/Popovers/RevisionDetailsTooltipController.h"
#include "RevisionDetails/Common/ReferencesAtRevision.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionFileMenu.h"
#include "RevisionList/ReferencePanelView.h"
#include "RevisionList/RemoteIcon.h"
#include "Widgets/Images/GitAvatarImageView.h"
#include "Widgets/Labels/ThemedLabel.h"
#include "Widgets/Menus/ContextMenuRows.h"
#include "Widgets/TextViews/DecoratedText.h"
#include "Widgets/TextViews/TooltipTextView.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QToolButton>

namespace krel {

namespace {

// The letter is the key by which show() asks for the status icon. A change type without a case of
// its own gets '?', so there is a key for every file.
QChar statusLetter(ChangedFile::ChangeType type)
{
    using T = ChangedFile::ChangeType;
    switch (type) {
    case T::modified: return u'M';
    case T::added: return u'A';
    case T::deleted: return u'D';
    case T::ignored: return u'!';
    case T::renamed: return u'R';
    case T::copied: return u'C';
    case T::unmerged: return u'U';
    case T::typeChanged: return u'T';
    default: return u'?';
    }
}

QString extensionOf(const QString& path)
{
    // lastIndexOf() gives -1 for a missing character, so one comparison covers all cases.
    // "src/a.cpp" has its slash at 3 and its dot at 5 and gives "cpp"; "v1.2/README" has the dot
    // at 2 before the slash at 4 and gives an empty string; a bare "README" compares -1 with -1
    // and is empty too.
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot + 1) : QString();
}

// Taken from the text format of a match, so labels, which need the colour as HTML, and text views,
// which need it as a character format, highlight alike.
QColor searchMatchColor(const QPalette& palette)
{
    return DecoratedText::attributes(palette).searchMatch.background().color();
}

// Rich text of `text` with the matches of the search on the highlight colour.
QString highlightedHtml(const QString& text, const std::optional<QString>& search, const QPalette& palette)
{
    // The match ranges count characters of the raw text, so each piece is cut first and escaped
    // afterwards; escaping the whole text beforehand would shift the positions. For "a<b" with a
    // match at 1 of length 1 the pieces are "a", a span around "&lt;", and "b". The ranges have to
    // come in ascending order, since position only moves forward.
    QString html;
    int position = 0;
    for (const auto& [start, length] : DecoratedText::searchMatchRanges(text, search)) {
        html += text.mid(position, start - position).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background-color:%1\">").arg(searchMatchColor(palette).name()) +
                text.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        position = start + length;
    }
    // The text after the last match. Without a search or a match, position is still 0 and this is
    // the whole text, escaped.
    return html + text.mid(position).toHtmlEscaped();
}

void setHighlightedText(QLabel* label, const QString& text, const std::optional<QString>& search)
{
    label->setText(highlightedHtml(text, search, label->palette()));
}

// Converts to the reader's time zone, so the offset recorded in the commit is not what appears.
// The result is plain text, which callers escape before giving it to a rich text label.
QString formattedDate(const QDateTime& date)
{
    return QLocale().toString(date.toLocalTime(), QLocale::LongFormat);
}

// An anchor carries no look of its own when it is set through a character format, so the colour
// and the underline are set along with it.
QTextCharFormat linkFormat(const QString& href)
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(href);
    format.setForeground(Theme::shared().hyperlinkTextColor.color());
    format.setFontUnderline(true);
    return format;
}

// The message's first line and the rest, as the subject and description boxes show them.
std::pair<QString, QString> splitMessage(const QString& message)
{
    // For "Fix crash\r\n\r\nLong text\n" the line feed is at 10. The subject is the first 10
    // characters with the trailing carriage return trimmed, "Fix crash"; the rest loses its outer
    // line breaks and becomes "Long text".
    const qsizetype lineFeed = message.indexOf(u'\n');
    if (lineFeed < 0)
        return {message.trimmed(), QString()};
    QString description = message.mid(lineFeed + 1);
    // Only line breaks are stripped from the description, not spaces, so an indented first line
    // keeps its indentation.
    auto isLineBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (!description.isEmpty() && isLineBreak(description.front()))
        description.remove(0, 1);
    while (!description.isEmpty() && isLineBreak(description.back()))
        description.chop(1);
    return {message.left(lineFeed).trimmed(), description};
}

// The format is fixed to rich text instead of being detected from the content. Anything that comes
// from a commit must therefore be escaped before setText(), or a '<' in a name would be read as
// markup.
QLabel* makeLabel(QWidget* parent, ThemedLabel::Emphasis emphasis = ThemedLabel::Emphasis::Primary)
{
    auto* label = new ThemedLabel({}, parent, emphasis);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds the widget tree once; later calls change only contents and visibility, apart from the
// remote buttons. Widgets belong to their Qt parents, while both controllers are held as weak
// pointers that turn null when their objects are destroyed.
RevisionSummaryTabController::RevisionSummaryTabController(RepositoryController* repositoryController,
                                                           RevisionDetailsController* revisionDetailsController,
                                                           QWidget* parent)
    : QWidget(parent)
    , repositoryController_(repositoryController)
    , revisionDetailsController_(revisionDetailsController)
{
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setAccessibleName(tr("Commit"));
    auto* page = new QWidget(scrollArea);
    scrollArea->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scrollArea);

    authorAvatar_ = new GitAvatarImageView(page);
    authorName_ = makeLabel(page);
    authorEmail_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    authorDate_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    committerAvatar_ = new GitAvatarImageView(page);
    committerTitle_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    committerTitle_->setText(tr("Committer:"));
    committerName_ = makeLabel(page);
    committerEmail_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    committerDate_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    auto* identities = new QGridLayout;
    identities->addWidget(authorAvatar_, 0, 0, 2, 1, Qt::AlignTop);
    identities->addWidget(authorName_, 0, 1);
    identities->addWidget(authorEmail_, 0, 2);
    identities->addWidget(authorDate_, 1, 1, 1, 2);
    identities->addWidget(committerAvatar_, 2, 0, 2, 1, Qt::AlignTop);
    identities->addWidget(committerTitle_, 2, 1);
    identities->addWidget(committerName_, 2, 2);
    identities->addWidget(committerEmail_, 2, 3);
    identities->addWidget(committerDate_, 3, 1, 1, 3);
    // Columns 0 to 3 hold the widgets. The empty column 4 takes the spare width, which keeps names
    // and addresses packed at the left.
    identities->setColumnStretch(4, 1);
    // A long name or address gives way rather than widen the page past the pane, which would push
    // the buttons at its right edge (Expand All, a submodule's) out of sight.
    for (QLabel* label : {authorName_, authorEmail_, authorDate_, committerName_, committerEmail_, committerDate_})
        label->setMinimumWidth(1);

    shaLabel_ = makeLabel(page);
    shaLabel_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Starts out empty: updateRemoteButtons() removes and recreates the buttons in this container
    // whenever a commit is refreshed.
    remoteButtons_ = new QWidget(page);
    remoteButtonsLayout_ = new QHBoxLayout(remoteButtons_);
    remoteButtonsLayout_->setContentsMargins(0, 0, 0, 0);
    auto* shaRow = new QHBoxLayout;
    shaRow->addWidget(shaLabel_);
    shaRow->addWidget(remoteButtons_);
    shaRow->addStretch();

    referencesLabel_ = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    referencesLabel_->setText(tr("References:"));
    referencePanel_ = new ReferencePanelView(page);
    auto* referencesRow = new QHBoxLayout;
    referencesRow->addWidget(referencesLabel_, 0, Qt::AlignTop);
    referencesRow->addWidget(referencePanel_, 1);

    auto* parentsLabel = makeLabel(page, ThemedLabel::Emphasis::Secondary);
    parentsLabel->setText(tr("Parents:"));
    parentsView_ = new TooltipTextView(page);
    parentsView_->setAccessibleName(tr("Parents"));
    auto* parentsRow = new QHBoxLayout;
    parentsRow->addWidget(parentsLabel, 0, Qt::AlignTop);
    parentsRow->addWidget(parentsView_, 1);

    subjectView_ = new TooltipTextView(page);
    subjectView_->setAccessibleName(tr("Subject"));
    QFont subjectFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    subjectFont.setPointSize(15);
    subjectFont.setWeight(QFont::Medium);
    subjectView_->setFont(subjectFont);
    descriptionBox_ = new QFrame(page);
    descriptionBox_->setFrameShape(QFrame::StyledPanel);
    descriptionView_ = new TooltipTextView(descriptionBox_);
    descriptionView_->setAccessibleName(tr("Description"));
    descriptionView_->setFont(DesignConsts::messageEditorFont());
    setThemeColor(descriptionView_, QPalette::Text, Theme::shared().commitDetailsDescriptionTextColor);
    auto* descriptionLayout = new QVBoxLayout(descriptionBox_);
    descriptionLayout->addWidget(descriptionView_);

    expandAllButton_ = new QPushButton(tr("Expand All"), page);
    connect(expandAllButton_, &QPushButton::clicked, this, &RevisionSummaryTabController::toggleExpandAllFiles);
    auto* filesHeader = new QHBoxLayout;
    filesHeader->addStretch();
    filesHeader->addWidget(expandAllButton_);
    filesView_ = new RevisionChangedFilesOutlineView(page);
    filesView_->setAccessibleName(tr("Changed Files"));
    filesView_->setRepositoryController(repositoryController);
    connect(filesView_, &RevisionChangedFilesOutlineView::diffRequested, this, &RevisionSummaryTabController::loadDiff);
    connect(filesView_, &RevisionChangedFilesOutlineView::revealChangedFile, this,
            &RevisionSummaryTabController::revealChangedFile);
    // The button's title is recomputed when the list reports a layout change, not in the click
    // handler, so it follows the list's actual state.
    connect(filesView_, &RevisionChangedFilesOutlineView::changedFilesLayoutChanged, this,
            &RevisionSummaryTabController::updateExpandAllTitle);
    connect(filesView_, &RevisionChangedFilesOutlineView::contextMenuRequested, this,
            [this](int clickedRow, const QPoint& position) {
                // exec() returns only after the menu has closed, so a menu on the stack lives long
                // enough. fillFileMenu() leaves it empty when the click targets no file, and then
                // nothing pops up.
                QMenu menu;
                fillFileMenu(&menu, clickedRow);
                if (!menu.isEmpty())
                    menu.exec(position);
            });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(identities);
    layout->addLayout(shaRow);
    layout->addLayout(referencesRow);
    layout->addLayout(parentsRow);
    layout->addWidget(subjectView_);
    layout->addWidget(descriptionBox_);
    layout->addLayout(filesHeader);
    layout->addWidget(filesView_);
    layout->addStretch();

    for (TooltipTextView* view : {subjectView_, descriptionView_})
        connect(view, &QTextBrowser::anchorClicked, this, [this, view](const QUrl& url) { linkClicked(view, url); });
    for (TooltipTextView* view : {parentsView_, subjectView_, descriptionView_})
        connect(view, &TooltipTextView::popoverRequested, this,
                [this](const QString& link, const QRect&, MouseTrackingView** popover) {
                    // Only a link that parses as a sha gets a popover. For a web address the out
                    // parameter keeps the value the sender gave it.
                    if (const auto sha = Sha::fromString(link))
                        *popover = new RevisionDetailsTooltipController(repositoryController_, *sha, window());
                });
    connect(parentsView_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { linkClicked(parentsView_, url); });
    // No details are stored yet, so this call goes through clear() and gives the tab its empty
    // state. It has to stay behind the creation of the widgets, which clear() touches.
    refresh();
}

void RevisionSummaryTabController::show(const GitModulePtr& gitModule,
                                        const FullRevisionDetailsPtr& fullRevisionDetails,
                                        const std::shared_ptr<const RevisionDiffTarget>& target)
{
    // The members are set before refresh(), which reads them. The target and the details are both
    // dereferenced here, so neither may be null. sha_ later serves the diffs and the file menu,
    // while the displayed id is taken from the details.
    gitModule_ = gitModule;
    sha_ = target->sha();
    fullRevisionDetails_ = fullRevisionDetails;
    refresh();
    std::vector<ChangedFileHeader> headers;
    headers.reserve(fullRevisionDetails->changedFiles().size());
    auto& statusIcons = FileStatusIconService::shared();
    auto& typeIcons = FileTypeIconService::shared();
    // Headers keep the order of changedFiles(). The status icon is chosen by the change letter,
    // the type icon by the path's extension, which is empty for names without a dot.
    for (const ChangedFile& file : fullRevisionDetails->changedFiles())
        headers.push_back({file, statusIcons.icon(statusLetter(file.changeType())),
                           typeIcons.icon(extensionOf(file.path())), false});
    filesView_->setChangedFiles(std::move(headers));
}

// Reached from refresh() when no details are stored. The labels hidden here are shown again by the
// next refresh() that has a commit.
void RevisionSummaryTabController::clear()
{
    authorAvatar_->setUser(std::nullopt);
    // Empty, they would still take a click's focus and be read as nameless texts.
    for (QLabel* label : {authorName_, authorEmail_, authorDate_, shaLabel_}) {
        label->clear();
        label->hide();
    }
    parentsView_->clear();
    // fullRevisionDetails_ is null on this path, so updateReferences() does not look the default
    // sha up; it just hides the label and the panel.
    updateReferences({});
    subjectView_->clear();
    descriptionView_->clear();
    descriptionBox_->hide();
    // These are hidden without being emptied, because refresh() rewrites their contents whenever
    // it makes them visible.
    for (QWidget* widget : std::initializer_list<QWidget*>{committerAvatar_, committerEmail_, committerName_,
                                                           committerTitle_, committerDate_})
        widget->hide();
}

void RevisionSummaryTabController::refresh()
{
    if (!fullRevisionDetails_) {
        clear();
        return;
    }
    const RevisionDetails& revision = *fullRevisionDetails_->revisionDetails();
    const RevisionHeader& header = revision.header();
    // Name, address and id take part in the search highlighting. The dates are set without it and
    // are only escaped.
    setHighlightedText(authorName_, header.author.name, searchString);
    setHighlightedText(authorEmail_, header.author.email, searchString);
    setHighlightedText(shaLabel_, revision.sha().hexString(), searchString);
    updateRemoteButtons(revision.sha());
    authorDate_->setText(formattedDate(header.authorDate).toHtmlEscaped());
    for (QLabel* label : {authorName_, authorEmail_, authorDate_, shaLabel_})
        label->show();

    parentsView_->clear();
    QTextCursor parents(parentsView_->document());
    // The short id is what the reader sees, the full one is the href, so a click or a popover gets
    // the complete sha. The space between two parents has an explicit plain format; otherwise it
    // would continue the link before it. A root commit leaves the view empty.
    for (const Sha& parent : revision.parents()) {
        parents.insertText(parent.shortHexString(), linkFormat(parent.hexString()));
        parents.insertText(QStringLiteral(" "), QTextCharFormat());
    }
    updateReferences(revision.sha());
    updateMessage(header.message);

    authorAvatar_->setUser(header.author);
    // The date counts as well as the person. A commit written at 10:00 and amended by its author
    // at 10:05 has equal names and addresses but different dates, so the committer rows appear.
    const bool sameCommitter = revision.committer().name == header.author.name &&
                               revision.committer().email == header.author.email &&
                               revision.committerDate() == header.authorDate;
    for (QWidget* widget : std::initializer_list<QWidget*>{committerAvatar_, committerEmail_, committerName_,
                                                           committerTitle_, committerDate_})
        widget->setVisible(!sameCommitter);
    if (!sameCommitter) {
        committerAvatar_->setUser(revision.committer());
        committerName_->setText(revision.committer().name.toHtmlEscaped());
        committerEmail_->setText(revision.committer().email.toHtmlEscaped());
        committerDate_->setText(formattedDate(revision.committerDate()).toHtmlEscaped());
    }
}

void RevisionSummaryTabController::updateMessage(const QString& message)
{
    const auto [subject, description] = splitMessage(message);
    showText(subjectView_, subjectLinks_, subject);
    // Trimming serves this test only: a description of nothing but spaces counts as none, any
    // other is shown with its own spacing. showText() is called even without a description, so
    // that the previous commit's text and link search are dropped.
    const bool hasDescription = !description.trimmed().isEmpty();
    showText(descriptionView_, descriptionLinks_, hasDescription ? description : QString());
    descriptionBox_->setVisible(hasDescription);
}

void RevisionSummaryTabController::showText(TooltipTextView* view, std::shared_ptr<krel::JobMonitor>& linkSearch,
                                            const QString& text)
{
    // Each view has its own monitor slot, so subject and description cancel independently. The old
    // search is cancelled before the text changes because its link positions belong to the old
    // text. The slot is emptied at once, which leaves it null if the method returns early below.
    if (const auto previous = std::exchange(linkSearch, nullptr))
        previous->cancel();
    view->clear();
    QTextCursor cursor(view->document());
    // Inserted as plain text, so markup in a message appears literally, and with an empty format,
    // so no link style from earlier content carries over.
    cursor.insertText(text, QTextCharFormat());
    QTextCharFormat match;
    match.setBackground(searchMatchColor(view->palette()));
    for (const auto& [start, length] : DecoratedText::searchMatchRanges(text, searchString)) {
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        // Merging sets just the background. Links added later by showLinks() change other
        // properties, so a match inside a link keeps its highlight.
        cursor.mergeCharFormat(match);
    }
    const RepositoryDataPtr data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    // The text is complete and visible by now; links are an addition. Without text, repository
    // data or bugtrackers there is nothing to search, and the slot stays null.
    if (text.isEmpty() || !data || !data->bugtrackers)
        return;
    linkSearch = data->bugtrackers->linksAsync(
        text, UserDefaults::standard().value(PreferenceKey::showBugtrackerHyperlinks), view,
        [this, view](const QList<BugtrackerLink>& links) { showLinks(view, links); });
}

void RevisionSummaryTabController::showLinks(TooltipTextView* view, const QList<BugtrackerLink>& links)
{
    QTextCursor cursor(view->document());
    // Unlike the search ranges, a link gives its end position instead of a length. In "Fix #12
    // now" a link from 4 to 7 selects "#12".
    for (const BugtrackerLink& link : links) {
        cursor.setPosition(int(link.start));
        cursor.setPosition(int(link.end), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(linkFormat(link.url));
    }
}

void RevisionSummaryTabController::updateRemoteButtons(const Sha& sha)
{
    // A layout item does not own its widget, so both are deleted; with the item alone gone, the
    // old button would stay on screen. takeAt() returns null once the layout is empty. This runs
    // ahead of the early returns, so the previous commit's buttons disappear in those cases too.
    while (QLayoutItem* item = remoteButtonsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const RepositoryDataPtr data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    if (!data)
        return;
    // A stash is a commit kept in the local repository, so it gets no buttons leading to a remote.
    if (data->stashes) {
        for (const auto& stash : data->stashes->items())
            if (stash->sha() == sha)
                return;
    }
    for (const auto& remote : data->remotes) {
        // A remote may have no account. The builder then receives no server address or service
        // type and has just the repository URL to work from.
        const auto& account = remote->account();
        const RepositoryUrlBuilder builder(remote->repositoryUrl(),
                                           account ? std::optional(account->serverUrl) : std::nullopt,
                                           account ? std::optional(account->serviceType) : std::nullopt);
        // A remote for which no commit page can be built gets no button; the others are still
        // tried.
        const std::optional<QUrl> url = builder.commitUrl(sha.hexString());
        if (!url)
            continue;
        const RemoteType type = hostingType(*remote);
        auto* button = new QToolButton(remoteButtons_);
        button->setAutoRaise(true);
        button->setIcon(Theme::image(iconName(type)));
        button->setIconSize({16, 16});
        button->setToolTip(QStringLiteral("Open '") + sha.shortHexString() + QStringLiteral("' on ") + remote->name() +
                           QStringLiteral(" (") + displayName(type) + QStringLiteral(")"));
        button->setProperty("url", *url);
        // The address is captured by value, so the handler does not depend on the remote or on
        // this loop. It derives from the repository's configuration, so only http and https
        // addresses are passed to the desktop; a click on any other scheme does nothing.
        connect(button, &QToolButton::clicked, button, [url = *url] {
            if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                QDesktopServices::openUrl(url);
        });
        remoteButtonsLayout_->addWidget(button);
    }
}

void RevisionSummaryTabController::updateReferences(const Sha& sha)
{
    QList<DecoratedReference> found;
    const RepositoryDataPtr data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    // Details are required as well as repository data, which is how a call from clear() ends up
    // with an empty list and a hidden row.
    if (data && fullRevisionDetails_)
        found = referencesAtRevision(*data, sha);
    referencesLabel_->setVisible(!found.isEmpty());
    referencePanel_->setVisible(!found.isEmpty());
    // An empty result is passed as no value, not as an empty list. The panel takes it through a
    // public field, so reload() has to follow the assignment.
    referencePanel_->references = found.isEmpty() ? std::nullopt : std::optional(found);
    referencePanel_->reload();
}

void RevisionSummaryTabController::linkClicked(TooltipTextView* view, const QUrl& url)
{
    const QString link = url.toString();
    // The sha test comes first because parent links are bare hashes without a scheme. The popover
    // is reset before the selection moves, since selecting another revision can replace the text
    // it was opened from.
    if (const auto sha = Sha::fromString(link)) {
        view->resetPopover();
        if (repositoryController_)
            repositoryController_->selectRevision(*sha, std::nullopt, true);
        return;
    }
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}

void RevisionSummaryTabController::loadDiff(const ChangedFile& file, int request)
{
    const auto& queue = repositoryController_ ? repositoryController_->document()->jobQueue() : nullptr;
    if (!gitModule_ || !sha_ || !queue) {
        // Answered at once with no diff, carrying the same path and request number, so that the
        // section is not left waiting for a job that never starts.
        filesView_->showDiff(file.path(), request, std::nullopt);
        return;
    }
    // At least one line of context is requested: a stored 0 or -3 becomes 1, a stored 5 stays 5.
    const int contextSize = std::max(1, UserDefaults::standard().value(PreferenceKey::contextSize));
    const bool ignoreWhitespaces = UserDefaults::standard().value(PreferenceKey::diffIgnoreWhitespaces);
    // The view can be destroyed while the job runs. The worker only carries this weak pointer
    // along; it is tested in the call queued to the application object, on the GUI thread where
    // widgets live and die. Module, sha, file and settings are copied into the job, so showing
    // another commit meanwhile does not alter what it reads.
    QPointer<RevisionChangedFilesOutlineView> view(filesView_);
    auto job = std::make_shared<Job>(
        QStringLiteral("Inline diff"), 0,
        [view, module = gitModule_, sha = *sha_, file, request, contextSize,
         ignoreWhitespaces](const std::shared_ptr<JobMonitor>& monitor) {
            // Shared ownership lets the queued call outlive the worker's scope without copying the
            // diff itself.
            auto result = std::make_shared<GitResult<DiffContentPtr>>(git::revisions::fileDiff(
                module, RevisionDiffTarget::Revision(sha), file, contextSize, ignoreWhitespaces, false, monitor));
            // The view drops an answer to a request it no longer waits for.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [view, path = file.path(), request, result] {
                    if (view)
                        view->showDiff(path, request, *result);
                },
                Qt::QueuedConnection);
        });
    queue->schedule(job);
}

void RevisionSummaryTabController::revealChangedFile(const ChangedFile& file)
{
    if (revisionDetailsController_)
        revisionDetailsController_->showChanges(file.path());
}

void RevisionSummaryTabController::toggleExpandAllFiles()
{
    // Inverts the same condition that updateExpandAllTitle() reads, so a click does what the title
    // announces.
    filesView_->setAllRowsExpanded(!filesView_->allRowsExpanded());
}

void RevisionSummaryTabController::updateExpandAllTitle()
{
    expandAllButton_->setText(filesView_->allRowsExpanded() ? tr("Collapse All") : tr("Expand All"));
}

void RevisionSummaryTabController::fillFileMenu(QMenu* menu, int clickedRow)
{
    // Cleared first, so that on every early return below the menu is empty, which tells the caller
    // not to open it.
    menu->clear();
    if (!sha_ || !repositoryController_)
        return;
    const QList<int> rows = contextMenuRows(*filesView_, clickedRow);
    if (rows.isEmpty())
        return;
    const auto& headers = filesView_->headerModel()->headers();
    // Row numbers of the view serve as indexes into the model's headers, so the first one is
    // checked against their count before use.
    if (size_t(rows.first()) >= headers.size())
        return;
    // When the click targets several rows, the menu is built for the first of them.
    fillRevisionFileMenu(menu, {repositoryController_, headers[size_t(rows.first())].changedFileObject, *sha_,
                                revisionDetailsController_});
}

} // namespace krel
