#pragma once

#include "Diff/File/FileDiffView.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

namespace krel {

class CommitFileDiffView;
class CommitMessageEditor;
class RepositoryController;
class StageFileViewController;

// The diff of the single file selected in the commit view's lists, in its pane and in the
// pop-up window while that is open; loaded off the GUI thread.
class CommitDiffPreview : public QObject {
    Q_OBJECT
public:
    // `view` parents the pop-up window; `message` tells whether the staged side is an amend's.
    CommitDiffPreview(RepositoryController* repositoryController, StageFileViewController& lists,
                      const CommitMessageEditor& message, QWidget* view);

    CommitFileDiffView* diffView() const { return diffView_; }
    const std::optional<ChangedFile>& selectedFile() const { return selectedFile_; }
    // The selection changed: the diff follows at once, or once the selection has settled.
    void selectionChanged(bool now);
    void updateDiffView(bool loadLargeDiff);
    void showDiffPopUp();

private:
    GitModulePtr gitModule() const;
    void loadDiff(const ChangedFile& file, bool loadLargeDiff, std::function<void(const FileDiffView::Result&)> show);
    // Reads the file's diff as the diff pane shows it, with the settings of now; to run off the GUI thread.
    std::function<FileDiffView::Result()> diffReader(const ChangedFile& file, bool loadLargeDiff) const;
    // Reads the diff the pane shows again, for the line actions to check that it still holds.
    std::function<FileDiffView::Result()> shownDiffReader() const;
    void showInDiffPopUp(const std::optional<FileDiffView::Result>& result);
    int diffTabWidth() const;

    QPointer<RepositoryController> repositoryController_;
    StageFileViewController& lists_;
    const CommitMessageEditor& message_;
    QWidget* view_;
    CommitFileDiffView* diffView_;
    QPointer<QWidget> diffPopUpWindow_;
    std::optional<ChangedFile> selectedFile_;
    QTimer settleTimer_;
    // A diff slower than this shows its progress; quicker ones replace the last without a flash.
    QTimer diffLoadingTimer_;
    uint64_t diffGeneration_ = 0;
};

} // namespace krel
