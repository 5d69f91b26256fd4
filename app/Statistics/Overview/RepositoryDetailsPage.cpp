/*
 * Fills the details page of one repository from reads that run off the interface thread. show
 * stores the entry and starts a short delay, after which updateDetails opens the repository and
 * loadDetails schedules the separate reads, each filling its own fields as it arrives. entry_
 * decides whether a result is still wanted, and pendingParts_ tells when the last one is in. A
 * fallback view covers the page while there is no entry or when the repository cannot be opened.
 */
#include "Statistics/Overview/RepositoryDetailsPage.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Text/DateText.h"
#include "Git/Text/PathHelpers.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "Git/Statistics/RepositoryDetailsData.h"
#include "Jobs/OffInterface.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/CommandSupport.h"
#include "Statistics/Overview/ReadmeBrowser.h"
#include "Statistics/StatisticsPage.h"
#include "Widgets/Accessibility/AccessibleRoles.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace krel {

namespace {

// Stands in a field until its value arrives, and stays there if the value cannot be read.
const QString noValue = QStringLiteral("--");

// Builds the table cell of one remote: the icon of its hosting type, its name with the raw URL as
// tooltip, and links to its pages. The cell owns its widgets, so they go when the table drops the
// cell.
QWidget* remoteCell(const Remote& remote, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 2, 4, 2);
    const RepositoryUrlBuilder urls(remote.repositoryUrl());
    auto* icon = new QLabel(cell);
    icon->setPixmap(Theme::image(iconName(urls.remoteType())).pixmap(16, 16));
    layout->addWidget(icon);
    auto* name = new QLabel(remote.name(), cell);
    name->setObjectName(QStringLiteral("name"));
    name->setToolTip(remote.repositoryUrl().rawUrlString());
    layout->addWidget(name, 1);
    const std::pair<QString, std::optional<QUrl>> links[] = {{displayName(urls.remoteType()), urls.websiteUrl()},
                                                             {QObject::tr("Issues"), urls.issuesUrl()},
                                                             {QObject::tr("Pull Requests"), urls.pullRequestsUrl()}};
    for (const auto& [text, url] : links) {
        auto* link = new HyperlinkTextField(text, cell);
        // The builder has no address for some pages; their links are hidden rather than left dead.
        if (url)
            link->setUrl(url->toString());
        else
            link->hide();
        layout->addWidget(link);
    }
    return cell;
}

} // namespace

RepositoryDetailsPage::RepositoryDetailsPage(QWidget* parent)
    : QWidget(parent), updateTimer_(0.1, [this] { updateDetails(); }),
      summaryButton_(new QPushButton(tr("Summary"), this)), statisticsButton_(new QPushButton(tr("Statistics"), this)),
      name_(new QLabel(this)), path_(new QLabel(this)), revealButton_(new QToolButton(this)), size_(new QLabel(this)), commitNumber_(new QLabel(this)),
      status_(new QLabel(this)), firstCommit_(new QLabel(this)), lastCommit_(new QLabel(this)),
      remotesTable_(new QTableWidget(0, 1, this)), content_(new QStackedWidget(this)), readme_(new ReadmeBrowser(this)),
      statistics_(new StatisticsPage(this)), fallback_(new FallbackView(this))
{
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    // The labels and buttons are created as children of this widget, but the layouts below move
    // them into this inner page. That makes the page one layer of the stack, which the fallback
    // can cover as a whole.
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    QFont title = name_->font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    name_->setFont(title);
    layout->addWidget(name_);
    path_->setForegroundRole(QPalette::PlaceholderText);
    revealButton_->setIcon(Theme::image(QStringLiteral("ShowInFinderIcon")));
    revealButton_->setToolTip(tr("Show in File Manager"));
    revealButton_->setAccessibleName(tr("Show in File Manager"));
    revealButton_->setAutoRaise(true);
    connect(revealButton_, &QToolButton::clicked, this, &RepositoryDetailsPage::revealInFileManager);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_);
    pathRow->addWidget(revealButton_);
    pathRow->addStretch(1);
    layout->addLayout(pathRow);
    auto* form = new QFormLayout;
    form->addRow(tr("Size:"), size_);
    form->addRow(tr("Commits:"), commitNumber_);
    form->addRow(tr("Changed files:"), status_);
    form->addRow(tr("First commit:"), firstCommit_);
    form->addRow(tr("Last commit:"), lastCommit_);
    layout->addLayout(form);
    remotesTable_->horizontalHeader()->hide();
    remotesTable_->horizontalHeader()->setStretchLastSection(true);
    remotesTable_->verticalHeader()->hide();
    remotesTable_->setSelectionMode(QAbstractItemView::NoSelection);
    remotesTable_->setMaximumHeight(110);
    layout->addWidget(remotesTable_);
    auto* modes = new QHBoxLayout;
    // A button group is exclusive by default, so checking one mode unchecks the other.
    auto* modeGroup = new QButtonGroup(this);
    for (QPushButton* button : {summaryButton_, statisticsButton_}) {
        button->setCheckable(true);
        accessibility::markAsTab(button);
        modeGroup->addButton(button);
        modes->addWidget(button);
    }
    modes->addStretch(1);
    layout->addLayout(modes);
    content_->addWidget(readme_);
    content_->addWidget(statistics_);
    layout->addWidget(content_, 1);
    // Both are shown at once: the fallback covers the page, else its empty fields show through.
    fallback_->setAutoFillBackground(true);
    stack->addWidget(fallback_);
    stack->addWidget(page);
    // Toggled, not clicked: a screen reader toggles a button without a click.
    connect(modeGroup, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool checked) {
        // A switch toggles both buttons; the one being unchecked needs no action.
        if (!checked)
            return;
        if (button == summaryButton_)
            showSummary();
        else
            showStatistics();
    });
    // The page removes nothing itself: it passes the path on and leaves the list to act.
    connect(fallback_, &FallbackView::buttonClicked, this, [this] {
        if (entry_)
            emit removeRequested(entry_->path);
    });
    // Runs after the connections and the stack are in place: the readme is the first mode, and the
    // cover lies over it until an entry is shown.
    showSummary();
    showEmptyFallback();
}

void RepositoryDetailsPage::show(const Entry& entry)
{
    // Set at once, before the delay, so results still on their way for the former entry are
    // dropped from now on.
    entry_ = entry;
    // Moving quickly through the list reads just the entry it stops at.
    updateTimer_.schedule();
}

// Also ends a load that is still waiting for the timer: updateDetails finds no entry and returns.
void RepositoryDetailsPage::showEmptyFallback()
{
    // Nothing is shown: what is still on its way for the last entry has no place to go.
    entry_.reset();
    fallback_->setTitle(std::nullopt);
    fallback_->setSubtitle(std::nullopt);
    fallback_->setButtonTitle(std::nullopt);
    fallback_->show();
    // The stack shows both layers at once, so the cover must also be raised above the page.
    fallback_->raise();
}

void RepositoryDetailsPage::showRepositoryNotFound()
{
    offerRemoval(tr("Repository Not Found"),
                 tr("Repository was deleted or moved. Do you want to remove the reference from Krel?"));
}

void RepositoryDetailsPage::showRepositoryUnreadable(const QString& reason)
{
    offerRemoval(tr("Repository Cannot Be Opened"), reason);
}

void RepositoryDetailsPage::offerRemoval(const QString& title, const QString& subtitle)
{
    fallback_->setTitle(title);
    fallback_->setSubtitle(subtitle);
    fallback_->setButtonTitle(tr("Remove"));
    fallback_->show();
    fallback_->raise();
}

void RepositoryDetailsPage::showSummary()
{
    // Checking the button calls this method again through buttonToggled. The second call finds it
    // checked already, which emits no signal, so the recursion ends there.
    summaryButton_->setChecked(true);
    statisticsButton_->setChecked(false);
    content_->setCurrentWidget(readme_);
}

void RepositoryDetailsPage::showStatistics()
{
    // The checked button of an exclusive group ignores this; it is the next line that unchecks it.
    summaryButton_->setChecked(false);
    statisticsButton_->setChecked(true);
    content_->setCurrentWidget(statistics_);
    // loadDetails reloads the statistics just while they are on view, so they may still hold an
    // earlier repository and get the current module here.
    statistics_->setGitModule(gitModule_);
    statistics_->reload();
}

QString RepositoryDetailsPage::displayPath() const
{
    if (!entry_)
        return {};
    return homeAbbreviated(entry_->path, QDir::homePath());
}

void RepositoryDetailsPage::revealInFileManager()
{
    if (entry_)
        krel::RevealInFinder::execute(krel::CommandSupport::hostOf(nullptr), {entry_->path});
}

// Counts the part, runs the work on a worker and applies the result if the entry is still the same
// by value. A result for another entry is dropped without touching the count, which updateDetails
// resets for each load.
template<typename Result>
void RepositoryDetailsPage::inBackground(const Entry& entry, std::function<Result()> work,
                                         std::function<void(Result)> apply)
{
    ++pendingParts_;
    krel::runOffInterface(this, std::move(work), [this, entry, apply = std::move(apply)](const Result& result) {
        if (entry_ != entry)
            return;
        apply(result);
        // Follows apply, so that parts scheduled by apply itself are counted before this one is
        // taken off. Otherwise opening the repository would bring the count to 0 before its
        // details were requested.
        partLoaded();
    });
}

void RepositoryDetailsPage::partLoaded()
{
    // Opening counts 1, then loadDetails adds 1 of its own and 4 reads, which makes 6. The end of
    // loadDetails and the end of opening take it to 4, and the last of the four reads to arrive
    // emits the signal. If opening fails, its single count drops to 0 and the signal is emitted as
    // well.
    if (--pendingParts_ == 0)
        emit detailsLoaded();
}

void RepositoryDetailsPage::updateDetails()
{
    if (!entry_)
        return;
    pendingParts_ = 0;
    // A copy, because entry_ may change while the work runs and the result is compared with the
    // entry it was started for.
    const Entry entry = *entry_;
    inBackground<krel::GitResult<GitModulePtr>>(
        entry, [path = entry.path] { return git::repository::open(path); },
        [this, entry](krel::GitResult<GitModulePtr> opened) {
            if (!opened.ok()) {
                // A repository in a format Krel cannot read is there all the same: saying it is
                // gone would be wrong.
                if (opened.error().kind == krel::ResultError::Kind::generic)
                    showRepositoryUnreadable(opened.error().description());
                else
                    showRepositoryNotFound();
                return;
            }
            fallback_->hide();
            // The entry loaded last is not read again. The comparison includes the time of
            // opening, so a repository opened anew since then is loaded afresh.
            if (previousEntry_ == entry)
                return;
            loadDetails(opened.value(), entry);
        });
}

void RepositoryDetailsPage::loadDetails(const GitModulePtr& module, const Entry& entry)
{
    // Set before the parts are scheduled: the statistics take it and the readme's result is
    // checked against it.
    gitModule_ = module;
    // Without an alias the folder's name serves: "/work/app" shows as "app".
    name_->setText(entry.alias.value_or(QFileInfo(entry.path).fileName()));
    path_->setText(displayPath());
    // Clears the former repository's values, which would otherwise stand until the new ones
    // arrive, or for good where a read fails.
    for (QLabel* field : {size_, commitNumber_, firstCommit_, lastCommit_, status_})
        field->setText(noValue);
    size_->setToolTip(QString());
    // Takes back the WindowText role that an earlier count has set, so that the placeholder is
    // grey and not red.
    status_->setForegroundRole(QPalette::PlaceholderText);
    if (content_->currentWidget() == statistics_) {
        statistics_->setGitModule(gitModule_);
        statistics_->reload();
    }
    ++pendingParts_; // the readme, counted until every part is scheduled

    inBackground<std::optional<QString>>(
        entry, [path = module->path()] { return RepositoryDetailsData::readmeHtml(path); },
        [this, module](std::optional<QString> html) {
            // Compares the modules themselves, not the pointers, so the readme goes in just if it
            // belongs to the repository now shown.
            if (gitModule_ && *gitModule_ == *module) {
                if (html)
                    readme_->setHtml(*html);
                else
                    readme_->setPlainText(tr("No readme.md"));
            }
        });
    // The commit count, both dates and the remotes are read in one piece of work and arrive
    // together as one part.
    struct CommitInfo {
        krel::GitResult<int> count;
        std::optional<QDateTime> first, last;
        krel::GitResult<QList<Remote>> remotes;
    };
    // Shared, so that passing the result on to apply copies a pointer and not the list of remotes.
    inBackground<std::shared_ptr<CommitInfo>>(
        entry,
        [module] {
            return std::make_shared<CommitInfo>(CommitInfo{RepositoryDetailsData::commitsCount(*module),
                                                           git::log::firstCommitDate(*module),
                                                           git::log::lastCommitDate(*module),
                                                           RepositoryDetailsData::remotes(*module)});
        },
        [this](std::shared_ptr<CommitInfo> info) {
            // Each value is judged on its own: one that is missing leaves its placeholder and does
            // not hold back the others.
            if (info->count.ok())
                commitNumber_->setText(QString::number(info->count.value()));
            if (info->first)
                firstCommit_->setText(mediumDateShortTime(*info->first));
            if (info->last)
                lastCommit_->setText(mediumDateShortTime(*info->last));
            if (info->remotes.ok())
                setRemotes(info->remotes.value());
        });
    inBackground<krel::GitResult<git::repository::Size>>(
        entry, [module] { return git::repository::size(*module); },
        [this](krel::GitResult<git::repository::Size> size) {
            // The placeholder and the empty tooltip set by loadDetails remain, and the part still
            // counts as loaded.
            if (!size.ok()) {
                logError("Cannot read the repository size: " + size.error().description());
                return;
            }
            const QLocale locale;
            const QString total = locale.formattedDataSize(size.value().repositorySize);
            size_->setText(total);
            size_->setToolTip("Clean repository size: " + total +
                              "\nGarbage size: " + locale.formattedDataSize(size.value().garbageSize));
        });
    inBackground<std::optional<int64_t>>(
        entry, [module] { return git::status::uncommittedFilesCount(*module); },
        [this](std::optional<int64_t> changed) {
            // An unknown count is not zero, so the placeholder stays.
            if (!changed)
                return;
            status_->setText(QString::number(*changed));
            QPalette palette = status_->palette();
            // 3 changed files show in red, 0 in the placeholder grey.
            palette.setColor(QPalette::WindowText, *changed > 0 ? QColor(255, 59, 48)
                                                                 : this->palette().color(QPalette::PlaceholderText));
            status_->setPalette(palette);
            // The label has drawn with the placeholder role since loadDetails; the colour just set
            // takes effect once it uses WindowText again.
            status_->setForegroundRole(QPalette::WindowText);
        });
    // Set just for a repository that could be opened, so an entry that failed is loaded in full
    // when it is shown again.
    previousEntry_ = entry;
    // Gives back the count loadDetails took for itself, now that its four reads are scheduled.
    partLoaded();
}

void RepositoryDetailsPage::setRemotes(QList<Remote> remotes)
{
    remotes_ = std::move(remotes);
    // Fewer rows than before drop the surplus cells, and setCellWidget below replaces those that
    // remain.
    remotesTable_->setRowCount(int(remotes_.size()));
    for (int row = 0; row < remotes_.size(); ++row)
        remotesTable_->setCellWidget(row, 0, remoteCell(remotes_[row], remotesTable_));
    // Comes last, since the row heights follow from the cells just put in.
    remotesTable_->resizeRowsToContents();
}

} // namespace krel
