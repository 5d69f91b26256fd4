#pragma once

#include "CommitView/FileLists/FileListViewController.h"

#include <QWidget>

namespace krel {

// A list of changed files wherever one is shown: hosts the outline and passes user actions on
// to its owner. Drags and drops are answered through its data source's signals.
class FileListView : public QWidget {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);

    FileListViewController& fileListController() { return *controller_; }

    void update(std::vector<krel::ChangedFile> files, bool restoreSelection, bool animated);
    void selectPreviousFile() { controller_->selectPreviousFile(); }
    bool isEmpty() const { return controller_->dataSource().changedFiles().empty(); }
    // Nothing left under the filter (nothing at all without one).
    bool showsNoFiles() const { return controller_->dataSource().filteredChangedFiles().empty(); }
    bool hasSelection() const;

signals:
    // Ctrl+C; with Alt the full paths.
    void copyRequested(bool optionKeyPressed);
    void selectionChanged();
    void doubleClicked();
    // After the resize of a column has been handled.
    void columnResized();
    // Ctrl+D and Ctrl+O.
    void diffRequested();
    void openRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FileListViewController* controller_;
};

} // namespace krel
