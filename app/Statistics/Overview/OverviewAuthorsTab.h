#pragma once

#include "GitValues/UserIdentity.h"

#include <QDateTime>
#include <QWidget>

class QListWidget;

namespace krel {

// The overview's second tab: the authors of the selection's commits in the period, most commits
// first, each with a bar of its share.
class OverviewAuthorsTab : public QWidget {
    Q_OBJECT
public:
    struct Author {
        krel::UserIdentity author;
        int commitsCount = 0;
        QDateTime lastCommit;
    };

    explicit OverviewAuthorsTab(QWidget* parent = nullptr);

    void setAuthors(QList<Author> authors);
    const QList<Author>& authors() const { return authors_; }
    int allCommitsCount() const { return allCommitsCount_; }
    QListWidget* list() const { return list_; }

private:
    QList<Author> authors_;
    int allCommitsCount_ = 0;
    QListWidget* list_;
};

} // namespace krel
