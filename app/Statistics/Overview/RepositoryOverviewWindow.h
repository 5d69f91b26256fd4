#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Statistics/RepositoryOverviewData.h"
#include "Statistics/Overview/Treemap.h"
#include "Widgets/Labels/TruncatingLabel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QTabWidget;

namespace krel {

class CommitsCountDataSource;
class DateRangeButton;
class FallbackView;
class OverviewAuthorsTab;
class OverviewCommitsTab;
class RepositoryController;
class SheetHost;
class JobQueue;

// A window that shows a repository's files as a treemap sized by the commits of a period of
// days, with the commits and authors of the selected file or folder. The history is read once,
// in a job of the window's own queue; periods and selections are answered from memory.
class RepositoryOverviewWindow : public QWidget, private Treemap::Delegate {
    Q_OBJECT
public:
    static inline const QString loadJobName = QStringLiteral("Read repository treemap");

    RepositoryOverviewWindow(krel::RepositoryController* repositoryController, krel::GitModulePtr gitModule,
                             QWidget* parent = nullptr);
    ~RepositoryOverviewWindow() override;

    // Opens a new window for the repository; it deletes itself when closed. Beside `tab`, it opens
    // over the tab's window, in front, and closes when the tab shows another repository.
    static RepositoryOverviewWindow* open(krel::RepositoryController* repositoryController, krel::GitModulePtr gitModule,
                                          krel::SheetHost* tab = nullptr);

    // Rebuilds the tree for the half-open range and selects its largest file.
    void reloadTreemap(krel::AuthorDateRange range);

    const std::shared_ptr<krel::JobQueue>& jobQueue() const { return jobQueue_; }
    const std::shared_ptr<const krel::RepositoryOverviewData>& data() const { return data_; }
    const std::shared_ptr<CommitsCountDataSource>& dataSource() const { return dataSource_; }
    Treemap* treemap() const { return treemap_; }
    DateRangeButton* dateRangeButton() const { return dateRangeButton_; }
    FallbackView* fallbackView() const;
    OverviewCommitsTab* commitsTab() const { return commitsTab_; }
    OverviewAuthorsTab* authorsTab() const { return authorsTab_; }
    QLabel* selectedFileNameLabel() const { return selectedFileName_; }
    QLabel* selectedFilePathLabel() const { return selectedFilePath_; }
    QLabel* targetReferenceLabel() const { return targetReference_; }
    QLabel* hintLabel() const { return hint_; }

signals:
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawItem(QPainter& painter, const Treemap::IndexPath& parent, int child, const QRectF& rect, bool hovered,
                  bool selected) override;
    QWidget* tooltipView(const Treemap::IndexPath& indexPath) override;

    void startLoading();
    void showData(std::shared_ptr<const krel::RepositoryOverviewData> data);
    void selectionChanged();
    void cancelLoading();
    krel::AuthorDateRange buttonDayRange() const;

    QPointer<krel::RepositoryController> repositoryController_;
    krel::GitModulePtr gitModule_;
    std::shared_ptr<krel::JobQueue> jobQueue_;
    std::shared_ptr<const krel::RepositoryOverviewData> data_;
    std::shared_ptr<CommitsCountDataSource> dataSource_;
    bool dateRangeButtonUpdateInProgress_ = false;

    QLabel* repositoryPath_;
    QLabel* targetReferenceIcon_;
    QLabel* targetReference_;
    DateRangeButton* dateRangeButton_;
    Treemap* treemap_;
    QLabel* selectedFileIcon_;
    // A long name is cut in the middle rather than squeezing the treemap beside it.
    TruncatingLabel* selectedFileName_;
    TruncatingLabel* selectedFilePath_;
    QTabWidget* tabs_;
    OverviewCommitsTab* commitsTab_;
    OverviewAuthorsTab* authorsTab_;
    QLabel* hint_;
    QPointer<FallbackView> fallback_;
};

} // namespace krel
