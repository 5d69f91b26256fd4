#pragma once

#include "Git/ChangedFile.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>

#include <vector>

namespace krel {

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

// The files a commit changes, one row each with its disclosure arrow, status and type icons and
// path. Rows are as tall as the list itself, so the surrounding page scrolls, not the list.
class RevisionChangedFilesOutlineView : public QListView {
    Q_OBJECT
public:
    explicit RevisionChangedFilesOutlineView(QWidget* parent = nullptr);

    ChangedFileHeaderModel* headerModel() const { return model_; }
    // Shows `headers` and reports the layout change.
    void setChangedFiles(std::vector<ChangedFileHeader> headers);
    bool isRowExpanded(int row) const;
    void setRowExpanded(int row, bool expanded);
    bool allRowsExpanded() const;
    void setAllRowsExpanded(bool expanded);

    QSize sizeHint() const override;

signals:
    // Rows reloaded, expanded or collapsed.
    void changedFilesLayoutChanged();
    // The row's context menu at `globalPosition`; `clickedRow` -1 outside the rows.
    void contextMenuRequested(int clickedRow, const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ChangedFileHeaderModel* model_;
};

} // namespace krel
