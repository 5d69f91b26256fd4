#pragma once

#include "Git/Diff/SubmoduleCommitsDiffContent.h"
#include "Git/Repository/Submodule.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;
class QLabel;
class QPushButton;

namespace krel {

class SubmoduleRevisionTableModel;
class RevisionTableView;
class RevisionsDataSource;
class RevisionsHeaderController;

class RepositoryController;

// What a change of a submodule means: its name, how far the new commit is behind and ahead of
// the old one, how many files inside it are uncommitted, the two commits and the commits between
// them in the revision list's graph and cells.
class SubmoduleDiffView : public QWidget {
    Q_OBJECT
public:
    // Which kind of diff the pane belongs to.
    enum class Mode : uint8_t { revision = 0, localChanges = 1, mergeConflict = 2 };

    explicit SubmoduleDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);
    ~SubmoduleDiffView() override;

    krel::RepositoryController* repositoryController() const { return repositoryController_; }
    void setRepositoryController(krel::RepositoryController* controller) { repositoryController_ = controller; }

    // Does nothing while the superproject's tab has no job queue to load the commits' headers.
    void show(const std::shared_ptr<const krel::SubmoduleCommitsDiffContent>& content, Mode mode);
    // The shown submodule brought to its recorded commit, or opened in a tab; nothing before the
    // repository's data is loaded.
    void updateSubmodule();
    void openSubmodule();
    qreal preferredHeight() const;
    bool hasVerticalScroller() const;

    const std::shared_ptr<const krel::SubmoduleCommitsDiffContent>& content() const { return content_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* behindAheadLabel() const { return behindAheadLabel_; }
    QLabel* uncommittedChangesLabel() const { return uncommittedChangesLabel_; }
    RevisionsHeaderController* headerController() const { return headerController_; }
    RevisionTableView* tableView() const { return tableView_; }
    RevisionsDataSource& revisionsDataSource() const { return *revisionsDataSource_; }
    QPushButton* updateSubmoduleButton() const { return updateSubmoduleButton_; }
    QPushButton* openSubmoduleButton() const { return openSubmoduleButton_; }

    // "Submodule 'engine' changed" for libs/vendor/engine.
    // "added" without an old commit, "deleted" without a new one.
    static QString title(const QString& path, const std::optional<Sha>& src, const std::optional<Sha>& dst);
    // "3↓", "2↑", "1↓1↑", or empty.
    static QString behindAheadText(int behind, int ahead);

    using QWidget::show;

signals:
    // After every layout pass, so that an inline owner can read preferredHeight() again.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateButtons(Mode mode);
    std::vector<krel::Submodule> shownSubmodules() const;
    // The superproject's loaded submodules leave this one out.
    bool isUnlisted() const;

    QPointer<krel::RepositoryController> repositoryController_;
    std::unique_ptr<RevisionsDataSource> revisionsDataSource_;
    SubmoduleRevisionTableModel* model_;
    std::shared_ptr<const krel::SubmoduleCommitsDiffContent> content_;
    QLabel* titleLabel_;
    QLabel* behindAheadLabel_;
    QLabel* uncommittedChangesLabel_;
    RevisionsHeaderController* headerController_;
    RevisionTableView* tableView_;
    QPushButton* updateSubmoduleButton_;
    QPushButton* openSubmoduleButton_;
};

} // namespace krel
