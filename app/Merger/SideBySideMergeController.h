#pragma once

#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryState.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;

namespace krel {

class FilepathLabel;
class MergerContentController;

class RepositoryController;

// The sheet in which one conflicted file is resolved with the built-in merger: it loads the
// file's combined diff off the GUI thread, shows the text or the binary merger, and on Resolve
// writes the result and stages it.
class SideBySideMergeController : public krel::KrelSheetController {
    Q_OBJECT
public:
    SideBySideMergeController(krel::RepositoryController* repositoryController, krel::GitModulePtr gitModule,
                              krel::ChangedFile changedFile, std::optional<krel::RepositoryState> repositoryState,
                              QWidget* parent = nullptr);

    bool isInputValid() const override;
    // With true (a window refresh) nothing changes: the user's choices stay.
    void refresh(bool keepInput) override;
    void submit() override;
    // Asks before chosen lines or edits are thrown away.
    void cancelSheet() override;
    // Lines chosen or edits made since the file was shown, not yet resolved.
    bool hasUnsavedChoices() const;
    // Ends the sheet as cancelled, after asking when there are unsaved choices; `ended` runs once it has.
    void cancelAsking(std::function<void()> ended);

    MergerContentController* mergerContentController() const { return merger_; }
    FilepathLabel* filepathLabel() const { return filepathLabel_; }
    // Whether the load has ended (shown, or the sheet ended with its result).
    bool isLoading() const { return loading_; }

private:
    struct Loaded;
    void updateResolveButton();
    void showLoaded(const Loaded& loaded);
    void finish(krel::KrelSheetResult result);
    void runResolve(std::function<krel::GitResult<std::monostate>()> work);
    // The result pane's lines by chunk, to tell whether the user changed it.
    QStringList resultText() const;

    QPointer<krel::RepositoryController> repositoryController_;
    krel::GitModulePtr gitModule_;
    krel::ChangedFile changedFile_;
    std::optional<krel::RepositoryState> repositoryState_;
    std::optional<krel::ConflictedTextFile> textFile_;
    MergerContentController* merger_ = nullptr;
    FilepathLabel* filepathLabel_ = nullptr;
    QLabel* fileIconImageView_ = nullptr;
    bool loading_ = false;
    std::optional<QStringList> loadedResult_;
};

} // namespace krel
