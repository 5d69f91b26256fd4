#pragma once

#include "Diff/File/FileDiffView.h"
#include "Git/Status/ChangedFile.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QListView>

#include <vector>

namespace krel {

class RepositoryController;

// One row of a commit's changed-file list.
struct ChangedFileHeader {
    ChangedFile changedFileObject;
    QIcon statusImage;
    QIcon iconImage;
    bool expanded = false;
};

// The rows of the list; a row's expansion is kept here, so that it survives scrolling.
class ChangedFileHeaderModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<ChangedFileHeader>& headers() const { return headers_; }
    void setHeaders(std::vector<ChangedFileHeader> headers);
    void setExpanded(int row, bool expanded);
    void setAllExpanded(bool expanded);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ChangedFileHeader> headers_;
};

// The files a commit changes, one section each: a header row with its disclosure arrow, status
// and type icons and path, and below it, while the file is expanded, its whole diff. The list is
// as tall as its sections, so the surrounding page scrolls, not the list. Diffs are asked of the
// owner each time a file is expanded and released when it collapses.
class RevisionChangedFilesOutlineView : public QListView {
    Q_OBJECT
public:
    static constexpr int headerRowHeight = 22;
    // The lines above and below an open diff, beside its own height.
    static constexpr int diffLinesHeight = 2;

    explicit RevisionChangedFilesOutlineView(QWidget* parent = nullptr);

    void setRepositoryController(RepositoryController* controller) { repositoryController_ = controller; }
    ChangedFileHeaderModel* headerModel() const { return model_; }
    // Shows `headers`, every diff height starting again, and reports the layout change.
    void setChangedFiles(std::vector<ChangedFileHeader> headers);
    bool isRowExpanded(int row) const;
    void setRowExpanded(int row, bool expanded);
    bool allRowsExpanded() const;
    void setAllRowsExpanded(bool expanded);
    // The expanded file's diff view; null while collapsed.
    FileDiffView* diffView(int row) const;
    // The height the row's diff last reported; 1 until it reports.
    qreal diffHeight(const QString& path) const { return heights_.value(path, 1); }
    int hoveredRow() const { return hoveredRow_; }

    // The owner's answer to diffRequested(); one for an older request or a collapsed file is dropped.
    void showDiff(const QString& path, int request, const std::optional<FileDiffView::Result>& result);
    // The reveal button of the hovered row, as a click on it does.
    void clickRevealButton(int row);

    QSize sizeHint() const override;

signals:
    // Rows reloaded, expanded or collapsed.
    void changedFilesLayoutChanged();
    // The row's context menu at `globalPosition`; `clickedRow` -1 outside the rows.
    void contextMenuRequested(int clickedRow, const QPoint& globalPosition);
    // An expanded file needs its diff; answer with showDiff() and the same request number.
    void diffRequested(const ChangedFile& file, int request);
    void revealChangedFile(const ChangedFile& file);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void openDiffView(int row);
    void openWaitingDiffViews();
    void closeDiffView(int row);
    void rowHeightChanged(const QString& path, qreal height);
    void relayout();
    QRect revealButtonRect(int row) const;

    ChangedFileHeaderModel* model_;
    QPointer<RepositoryController> repositoryController_;
    QHash<QString, qreal> heights_;
    QHash<QString, int> requests_;
    int nextRequest_ = 0;
    int hoveredRow_ = -1;
    bool relayoutPending_ = false;
    // Expanded rows whose diff views are still to be made, in row order.
    std::vector<int> rowsToOpen_;
};

} // namespace krel
