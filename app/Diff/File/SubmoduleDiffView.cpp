/*
 * Fills labels, a header with the two commits and a revision list from one submodule content, and
 * runs commands on the submodule it names. show() needs a repository controller whose document has
 * a job queue; it stores the content and then sets the buttons, header and list from the same
 * details. The button actions look the submodule up by the stored path at the click, in whatever
 * repository data is loaded by then. The wanted height is computed on request from the row count
 * and the layout.
 */
#include "Diff/File/SubmoduleDiffView.h"

#include "Commands/CommandSupport.h"
#include "Commands/Submodule/OpenSubmodule.h"
#include "Commands/Submodule/UpdateSubmodule.h"
#include "Diff/File/SubmoduleRevisionTableModel.h"
#include "Diff/Image/Views/ImageDiffColors.h"
#include "Git/Repository/RepositoryData.h"
#include "Git/Repository/SubmoduleStorage.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "RevisionList/RevisionsHeaderController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace krel {

// The model is built on the data source, so revisionsDataSource_ must stay declared before model_:
// members are initialised in declaration order, whatever order this list has.
SubmoduleDiffView::SubmoduleDiffView(bool hasVerticalScroller, QWidget* parent)
    : QWidget(parent)
    , revisionsDataSource_(std::make_unique<RevisionsDataSource>())
    , model_(new SubmoduleRevisionTableModel(*revisionsDataSource_, this))
    , titleLabel_(new QLabel(this))
    , behindAheadLabel_(new QLabel(this))
    , uncommittedChangesLabel_(new QLabel(this))
    , headerController_(new RevisionsHeaderController(this))
    , tableView_(new RevisionTableView(this))
    , updateSubmoduleButton_(new QPushButton(QStringLiteral("Update Submodule"), this))
    , openSubmoduleButton_(new QPushButton(QStringLiteral("Open Submodule"), this))
{
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    QPalette red = uncommittedChangesLabel_->palette();
    red.setColor(QPalette::WindowText, ImageDiffColors::red().color(red));
    uncommittedChangesLabel_->setPalette(red);
    uncommittedChangesLabel_->hide();
    headerController_->swapRevisionsButton()->hide();

    tableView_->setRevisionModel(model_);
    tableView_->horizontalHeader()->hide();
    // The policy is also the record of the choice: hasVerticalScroller() reads it back.
    if (!hasVerticalScroller)
        tableView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* labels = new QHBoxLayout;
    labels->addWidget(titleLabel_);
    labels->addWidget(behindAheadLabel_);
    labels->addStretch();
    labels->addWidget(uncommittedChangesLabel_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {updateSubmoduleButton_, openSubmoduleButton_}) {
        // Hidden until show() reaches updateButtons(), which decides for the mode and the
        // submodule.
        button->hide();
        buttons->addWidget(button);
    }
    connect(updateSubmoduleButton_, &QPushButton::clicked, this, &SubmoduleDiffView::updateSubmodule);
    connect(openSubmoduleButton_, &QPushButton::clicked, this, &SubmoduleDiffView::openSubmodule);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(labels);
    layout->addWidget(headerController_);
    // The factor of 1 gives a visible list all spare height; the stretch below has factor 0 and
    // gets room only while the list is hidden.
    layout->addWidget(tableView_, 1);
    // Without the list (an added or deleted submodule) the title stays on its commits, with the
    // room left below them.
    layout->addStretch();
    layout->addLayout(buttons);
}

// Defined here because the header only forward-declares RevisionsDataSource, and the unique_ptr
// needs the complete type to delete it.
SubmoduleDiffView::~SubmoduleDiffView() = default;

namespace {

// The last component of the folder's path, whatever characters the name holds.
QString submoduleName(const QString& path)
{
    // Trailing slashes go first, or the last section would be empty: "libs/engine/" becomes
    // "libs/engine" and then "engine". A path of slashes alone leaves no name and is returned as
    // it came.
    QString trimmed = path;
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString name = trimmed.section(u'/', -1);
    return name.isEmpty() ? path : name;
}

} // namespace

QString SubmoduleDiffView::title(const QString& path, const std::optional<Sha>& src, const std::optional<Sha>& dst)
{
    // Each text begins with the quote that closes the name. Two missing commits read "changed", as
    // two present ones do.
    const char* change = !src && dst ? "' added" : src && !dst ? "' deleted" : "' changed";
    return "Submodule '" + submoduleName(path) + QString::fromLatin1(change);
}

QString SubmoduleDiffView::behindAheadText(int behind, int ahead)
{
    // A count below 1 is left out together with its arrow, so 0 and 0 give an empty text.
    QString text;
    if (behind >= 1)
        text += QString::number(behind) + QChar(0x2193);
    if (ahead >= 1)
        text += QString::number(ahead) + QChar(0x2191);
    return text;
}

void SubmoduleDiffView::show(const std::shared_ptr<const SubmoduleCommitsDiffContent>& content, Mode mode)
{
    // Checked before anything is touched, so a refused call leaves the earlier content and its
    // labels in place.
    if (!content || !repositoryController_ || !repositoryController_->document()->jobQueue())
        return;
    const std::shared_ptr<krel::JobQueue> jobQueue = repositoryController_->document()->jobQueue();
    const SubmoduleDiffContent& details = content->details();

    const QString& path = content->changedFile().path();
    const qsizetype uncommitted = details.changedFilePaths.size();
    // As git status says "untracked content": nothing tracked in it was modified.
    const bool onlyUntracked = uncommitted > 0 && details.untrackedFilePaths.size() == uncommitted;
    // The untracked title also needs equal commits: once the recorded commit moved, the title says
    // so, and only the label still mentions the untracked files.
    titleLabel_->setText(onlyUntracked && details.srcSha == details.dstSha
                             ? "Submodule '" + submoduleName(path) + "' has untracked files"
                             : title(path, details.srcSha, details.dstSha));
    behindAheadLabel_->setText(behindAheadText(details.behind, details.ahead));
    if (uncommitted == 0) {
        uncommittedChangesLabel_->clear();
        uncommittedChangesLabel_->setToolTip({});
        uncommittedChangesLabel_->hide();
    } else {
        // Two changed paths, both untracked, give "2 untracked files"; with one of them tracked it
        // is "2 uncommitted files". The tooltip adds the paths, one a line.
        const QString text = QString::number(uncommitted) + (onlyUntracked ? " untracked " : " uncommitted ")
            + (uncommitted == 1 ? "file" : "files");
        uncommittedChangesLabel_->setText(text);
        uncommittedChangesLabel_->setToolTip(text + ":\n" + details.changedFilePaths.join(u'\n'));
        uncommittedChangesLabel_->show();
    }
    // Stored before updateButtons(), which reads the details and the path from content_.
    content_ = content;
    updateButtons(mode);
    headerController_->show(details);

    // The list gets the submodule's own references and remotes, not those of the superproject the
    // controller belongs to.
    RepositoryData data;
    data.references = details.references;
    for (const Remote& remote : details.remotes)
        data.remotes.push_back(std::make_shared<const Remote>(remote));
    data.showStashesInRevisionList = false;
    // Set before the reload, because the setter sends no change signal of its own: the marks must
    // be in place when the new rows are drawn.
    model_->setMarkedCommits(details.srcSha, details.dstSha);
    revisionsDataSource_->reload(data,
                                 details.revisionStorage ? details.revisionStorage
                                                         : RevisionVisualGraph::empty()->revisionStorage(),
                                 details.submoduleGitModule, jobQueue);
    // Nothing lies between the two sides of an added or deleted submodule: no empty list.
    tableView_->setVisible(revisionsDataSource_->rowCount() > 0);
}

// Empty has several causes: no controller, no content, data not loaded yet, or a path the
// superproject does not list. isUnlisted() tells the last one from the others.
std::vector<Submodule> SubmoduleDiffView::shownSubmodules() const
{
    if (!repositoryController_ || !content_)
        return {};
    const auto data = repositoryController_->document()->repositoryData();
    if (!data || !data->submodules)
        return {};
    return data->submodules->submodulesWithPaths({content_->changedFile().path()});
}

bool SubmoduleDiffView::isUnlisted() const
{
    const auto data = repositoryController_ ? repositoryController_->document()->repositoryData() : nullptr;
    // Answers false until the submodules are loaded, so missing data alone hides no button.
    return data && data->submodules && shownSubmodules().empty();
}

void SubmoduleDiffView::updateSubmodule()
{
    if (const auto submodules = shownSubmodules(); !submodules.empty())
        krel::UpdateSubmodule::execute(krel::CommandSupport::hostOf(repositoryController_), submodules);
}

void SubmoduleDiffView::openSubmodule()
{
    if (const auto submodules = shownSubmodules(); !submodules.empty())
        krel::OpenSubmodule::execute(krel::CommandSupport::hostOf(repositoryController_), submodules);
}

void SubmoduleDiffView::updateButtons(Mode mode)
{
    // Visibility is set in both directions, since one pane can be shown again with another mode. A
    // conflict leaves the title, the counts and both buttons out.
    const bool conflict = mode == Mode::mergeConflict;
    titleLabel_->setVisible(!conflict);
    behindAheadLabel_->setVisible(!conflict);
    // A submodule the superproject no longer lists (removed with it) has nothing to open, and
    // one whose new side records no commit nothing to update to.
    const bool unlisted = isUnlisted();
    const SubmoduleDiffContent& details = content_->details();
    openSubmoduleButton_->setVisible(!conflict && !unlisted);
    // A single path in changedFilePaths is enough to take Update away, while Open stays for a
    // listed submodule.
    updateSubmoduleButton_->setVisible(mode == Mode::localChanges && details.changedFilePaths.isEmpty() && !unlisted &&
                                       details.dstSha);
}

qreal SubmoduleDiffView::preferredHeight() const
{
    const int rows = int(revisionsDataSource_->rowCount());
    // The rows above and below the list (title, labels, header, buttons) as laid out with this
    // style and font, so that no row of the list is clipped.
    const int tableHint = layout()->itemAt(layout()->indexOf(tableView_))->sizeHint().height();
    const int around = layout()->sizeHint().height() - tableHint;
    qreal height = rows * RevisionTableView::rowHeight + 2 * tableView_->frameWidth() + around;
    // The bar takes its height from the rows, so it is added when shown. While the pane is not on
    // screen isVisible() is false and the bar is not counted.
    if (tableView_->horizontalScrollBar()->isVisible())
        height += tableView_->horizontalScrollBar()->height();
    // With few rows or none (a submodule just added) the list keeps its own minimum height, and
    // less room would be taken from the header, drawing its two commits over each other.
    return std::max<qreal>(height, layout()->minimumSize().height());
}

bool SubmoduleDiffView::hasVerticalScroller() const
{
    return tableView_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void SubmoduleDiffView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An owner may set the pane's height in answer and so cause another resize. preferredHeight()
    // does not read the current height, so the answers do not keep growing.
    emit heightChanged();
}

} // namespace krel
