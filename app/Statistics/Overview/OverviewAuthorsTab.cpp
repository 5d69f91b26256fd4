/*
 * Lists authors with their last commit date, commit count and a bar for their share of the
 * commits. setAuthors() replaces the whole list: it sums the counts first, because every bar is
 * scaled to the total, and then builds a row widget per author.
 */
#include "Statistics/Overview/OverviewAuthorsTab.h"

#include "Git/Text/DateText.h"
#include "History/Common/HistoryTexts.h"
#include "Widgets/Images/GitAvatarImageView.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

namespace krel {

namespace {

QWidget* authorRow(const OverviewAuthorsTab::Author& author, int allCommits, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    const QString identity = authorToolTip(author.author);
    auto* avatar = new GitAvatarImageView(row);
    avatar->setFixedSize(16, 16);
    avatar->setUser(author.author);
    avatar->setToolTip(identity);
    auto* name = new QLabel(author.author.name, row);
    name->setToolTip(identity);
    // Keeps a long name from widening the row: the label takes whatever width the stretched column
    // has left, and the tooltip carries the identity.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Converted before the day is taken: 23:30 UTC is already the next day at UTC+2.
    auto* date = new QLabel(mediumDate(author.lastCommit.toLocalTime().date()), row);
    date->setToolTip(QObject::tr("Last commit date"));
    date->setForegroundRole(QPalette::PlaceholderText);
    auto* bar = new QProgressBar(row);
    bar->setObjectName(QStringLiteral("share"));
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    // At least 1, because a progress bar whose minimum and maximum are both 0 shows a busy
    // indicator. With 120 commits in all, an author of 30 fills a quarter.
    bar->setMaximum(std::max(1, allCommits));
    bar->setValue(author.commitsCount);
    auto* count = new QLabel(QString::number(author.commitsCount), row);
    count->setToolTip(QObject::tr("Commits count"));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFixedWidth(65);
    grid->addWidget(avatar, 0, 0);
    grid->addWidget(name, 0, 1);
    grid->addWidget(date, 0, 2);
    // Spans the avatar and name columns, leaving the third for the count below the date.
    grid->addWidget(bar, 1, 0, 1, 2);
    grid->addWidget(count, 1, 2);
    grid->setColumnStretch(1, 1);
    return row;
}

} // namespace

OverviewAuthorsTab::OverviewAuthorsTab(QWidget* parent) : QWidget(parent), list_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
}

void OverviewAuthorsTab::setAuthors(QList<Author> authors)
{
    authors_ = std::move(authors);
    allCommitsCount_ = 0;
    for (const Author& author : authors_)
        allCommitsCount_ += author.commitsCount;
    list_->clear();
    for (const Author& author : authors_) {
        auto* item = new QListWidgetItem(list_);
        QWidget* row = authorRow(author, allCommitsCount_, list_);
        // A width of 0 asks for no room sideways; the height is the row's own, but at least 34.
        item->setSizeHint(QSize(0, std::max(34, row->sizeHint().height())));
        list_->setItemWidget(item, row);
    }
}

} // namespace krel
