#pragma once

#include "CommitView/FileLists/FileListViewController.h"

#include <QWidget>

class FileListView;

// The owner of a changed-file list; every call names the list it comes from.
class FileListViewDelegate {
public:
    virtual ~FileListViewDelegate() = default;
    virtual void fileListViewCopyRequested(FileListView* view, bool optionKeyPressed) = 0;
    virtual void fileListViewSelectionDidChange(FileListView* view) = 0;
    virtual void fileListViewColumnDidResize(FileListView* view) = 0;
    virtual void fileListViewDoubleClicked(FileListView* view) = 0;
    virtual void fileListViewDiffRequested(FileListView* view) = 0;
    virtual void fileListViewOpenRequested(FileListView* view) = 0;
    virtual QMimeData* fileListViewWriteItems(FileListView* view, const std::vector<const FileListViewItem*>& items) = 0;
    virtual Qt::DropAction fileListViewValidateDrop(FileListView* view, const QMimeData* data, FileListViewItem* item,
                                                    int childIndex) = 0;
    virtual bool fileListViewAcceptDrop(FileListView* view, const QMimeData* data, FileListViewItem* item,
                                        int childIndex) = 0;
};

// A list of changed files wherever one is shown: hosts the outline and passes user actions on
// to its owner.
class FileListView : public QWidget, private FileListViewControllerDelegate {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    FileListViewDelegate* fileListViewDelegate = nullptr;
    FileListViewController& fileListController() { return *controller_; }

    void update(std::vector<ChangedFile> files, bool restoreSelection, bool animated);
    void selectPreviousFile() { controller_->selectPreviousFile(); }
    bool isEmpty() const { return controller_->dataSource().changedFiles().empty(); }
    bool hasSelection() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fileListViewControllerCopyRequested(bool optionKeyPressed) override;
    void fileListViewControllerSelectionDidChange() override;
    void fileListViewControllerDoubleClicked() override;
    void fileListViewControllerColumnDidResize() override;
    QMimeData* fileListViewControllerWriteItems(const std::vector<const FileListViewItem*>& items) override;
    Qt::DropAction fileListViewControllerValidateDrop(const QMimeData* data, FileListViewItem* item,
                                                      int childIndex) override;
    bool fileListViewControllerAcceptDrop(const QMimeData* data, FileListViewItem* item, int childIndex) override;

    FileListViewController* controller_;
};
