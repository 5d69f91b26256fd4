#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "platform/DelayedAction.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace krel {

class FallbackView;
class ReadmeBrowser;
class StatisticsPage;

// The details of one repository of the repository list: name, path, size, commits, changed
// files, first and last commit, remotes with their hosting pages, and either its readme or its
// statistics. Everything is read off the interface thread after each change of entry; a result
// for an entry no longer shown is dropped.
class RepositoryDetailsPage : public QWidget {
    Q_OBJECT
public:
    // A repository list entry; two are the same when all three fields are.
    struct Entry {
        QString path;
        std::optional<QString> alias;
        std::optional<QDateTime> opened;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    explicit RepositoryDetailsPage(QWidget* parent = nullptr);

    // Shows the entry 0.1 s after the last call.
    void show(const Entry& entry);
    void showEmptyFallback();
    void showRepositoryNotFound();
    void showRepositoryUnreadable(const QString& reason);
    void showSummary();
    void showStatistics();
    // The entry's path with the home folder written "~/".
    QString displayPath() const;
    // Shows the entry's folder in the desktop's file manager.
    void revealInFileManager();

    const std::optional<Entry>& entry() const { return entry_; }
    const krel::GitModulePtr& gitModule() const { return gitModule_; }
    FallbackView* fallbackView() const { return fallback_; }
    QLabel* nameField() const { return name_; }
    QLabel* pathField() const { return path_; }
    QToolButton* revealButton() const { return revealButton_; }
    QLabel* sizeField() const { return size_; }
    QLabel* commitNumberField() const { return commitNumber_; }
    QLabel* statusField() const { return status_; }
    QLabel* firstCommitField() const { return firstCommit_; }
    QLabel* lastCommitField() const { return lastCommit_; }
    QTableWidget* remotesTable() const { return remotesTable_; }
    const QList<krel::Remote>& remotes() const { return remotes_; }
    ReadmeBrowser* readmeView() const { return readme_; }
    StatisticsPage* statisticsPage() const { return statistics_; }

signals:
    // "Remove" on a repository that is gone: the list drops every entry with that path and
    // keeps it out of future scans.
    void removeRequested(const QString& path);
    // Every part of a shown entry has arrived.
    void detailsLoaded();

private:
    // Covers the page with why it shows nothing, and the button that removes the entry.
    void offerRemoval(const QString& title, const QString& subtitle);
    void updateDetails();
    void loadDetails(const krel::GitModulePtr& module, const Entry& entry);
    void setRemotes(QList<krel::Remote> remotes);
    // Runs `work` on a worker and `apply` with its result here, if the entry is still shown.
    template<typename Result>
    void inBackground(const Entry& entry, std::function<Result()> work, std::function<void(Result)> apply);
    void partLoaded();

    std::optional<Entry> entry_;
    std::optional<Entry> previousEntry_;
    krel::GitModulePtr gitModule_;
    krel::DelayedAction<void> updateTimer_;
    QList<krel::Remote> remotes_;
    int pendingParts_ = 0;

    QPushButton* summaryButton_;
    QPushButton* statisticsButton_;
    QLabel* name_;
    QLabel* path_;
    QToolButton* revealButton_;
    QLabel* size_;
    QLabel* commitNumber_;
    QLabel* status_;
    QLabel* firstCommit_;
    QLabel* lastCommit_;
    QTableWidget* remotesTable_;
    QStackedWidget* content_;
    ReadmeBrowser* readme_;
    StatisticsPage* statistics_;
    FallbackView* fallback_;
};

} // namespace krel
