#pragma once

#include "GitValues/GitResult.h"
#include "RevisionDetails/Common/RevisionDetailsControllerMode.h"
#include "RevisionDetails/Common/RevisionDetailsTabItem.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QSplitter;
class QStackedLayout;
class QStackedWidget;
class QToolButton;

namespace krel {
class DraggableView;
class FallbackView;
class RevisionsHeaderController;

class Job;
class JobMonitor;
class RepositoryController;
class RevisionChangesTabController;
class RevisionFileTreeTabController;
class RevisionSummaryTabController;

// The details of what the revision list selected: a header, and the tabs Commit, Changes and
// File Tree. Each target is loaded in a background job; only the newest load reaches the tabs.
// Several selected revisions show a placeholder instead.
class RevisionDetailsController : public QWidget {
    Q_OBJECT
public:
    enum Tab { commitTab = 0, changesTab = 1, fileTreeTab = 2 };
    static constexpr int singleRevisionHeaderHeight = 29;
    static constexpr int twoRevisionsHeaderHeight = 52;

    RevisionDetailsController(RepositoryController* repositoryController, RevisionDetailsControllerMode mode,
                              QSplitter* parentSplitView = nullptr, QWidget* parent = nullptr);
    ~RevisionDetailsController() override;

    RevisionDetailsControllerMode mode() const { return mode_; }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
    const FullRevisionDetailsPtr& fullRevisionDetails() const { return fullRevisionDetails_; }
    Tab activeTab() const { return activeTab_; }
    // The load in progress; none once its details arrived.
    const std::shared_ptr<Job>& loadFullRevisionDetailsJob() const { return loadJob_; }
    // The placeholder shown in place of the tabs, if any.
    FallbackView* placeholder() const { return placeholder_; }
    RevisionsHeaderController* headerController() const { return headerController_; }
    // Height of the header's slot: 0 while collapsed.
    int headerHeight() const;
    RevisionSummaryTabController* summaryTab() const { return summaryTab_; }
    RevisionChangesTabController* changesTabController() const { return changesTab_; }
    RevisionFileTreeTabController* fileTreeTabController() const { return fileTreeTab_; }
    RevisionDetailsTabItem* tab(Tab tab) const { return tabs_[size_t(tab)]; }
    QToolButton* tabButton(Tab tab) const { return tabButtons_[size_t(tab)]; }
    QToolButton* separateWindowButton() const { return separateWindowButton_; }
    // The shown commit or range in a window of its own.
    void showInSeparateWindow();

    void show(const GitModulePtr& gitModule, std::shared_ptr<const RevisionDiffTarget> target,
              std::optional<QString> fileToSelect = std::nullopt);
    using QWidget::show;
    // The empty state, for a list with no commit selected.
    void showNoSelection();
    void showChanges(const QString& file);
    void showInFileTree(const QString& path);
    void loadFullRevisionDetails();
    void activateCommitTab();
    void activateChangesTab();
    void activateFileTreeTab();
    // The keys go where the tab shown has its work, else to its first control, else to its button.
    void giveKeysToActiveTab();

signals:
    // Details reached the tabs (or the error placeholder): for the window title and for tests.
    void detailsShown();

private:
    void setUpHeader(QSplitter* parentSplitView);
    void activate(Tab tab);
    void restoreActiveTab();
    void deliver(const std::shared_ptr<JobMonitor>& monitor, const GitResult<FullRevisionDetailsPtr>& result);
    void setPlaceholder(const QString& title, const QString& subtitle);
    // The placeholder in place of the details, with no load left to replace it.
    void showPlaceholderOnly(const QString& title, const QString& subtitle);
    void removePlaceholder();
    void updateHeaderHeight(const RevisionDiffTarget& target);
    // The header names the new target at once; its details follow when loaded.
    void showLoadingHeader(const RevisionDiffTarget& target);
    void setHeaderHeight(int height);
    void updateSeparateWindowButton();
    void swapRevisions();

    QPointer<RepositoryController> repositoryController_;
    const RevisionDetailsControllerMode mode_;
    GitModulePtr gitModule_;
    std::shared_ptr<const RevisionDiffTarget> target_;
    FullRevisionDetailsPtr fullRevisionDetails_;
    std::optional<QString> fileToSelect_;
    std::shared_ptr<Job> loadJob_;
    Tab activeTab_ = commitTab;

    QStackedLayout* rootLayout_;
    QWidget* content_;
    FallbackView* placeholder_ = nullptr;
    QWidget* topHeaderSlot_;
    QWidget* inlineHeaderSlot_;
    DraggableView* headerResizeBar_;
    RevisionsHeaderController* headerController_ = nullptr;
    QStackedWidget* tabView_;
    std::array<QToolButton*, 3> tabButtons_{};
    std::array<RevisionDetailsTabItem*, 3> tabs_{};
    RevisionSummaryTabController* summaryTab_ = nullptr;
    RevisionChangesTabController* changesTab_ = nullptr;
    RevisionFileTreeTabController* fileTreeTab_ = nullptr;
    QToolButton* separateWindowButton_;
};

} // namespace krel
