/*
 * Chooses how a conflicted file is shown from the dynamic type of its loaded content. Unmerged
 * content mostly says which kind of file is in conflict, so binary files, images and submodules go
 * through a load job first and are shown from its callback, while LFS pointers are read straight
 * from the diff text. Content that already carries its details is shown at once. The git module
 * has to be set beforehand, or the call ends after cancelling the running job.
 */
#include "Diff/File/FileMergeView.h"

#include "Git/Commands/Blob/BinaryDiffLoader.h"
#include "Git/Commands/Submodules/SubmoduleDiffLoader.h"
#include "Git/Diff/BinaryDiffContent.h"
#include "Git/Diff/LfsDiffContent.h"
#include "Git/Diff/UnknownBinaryDiffContent.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Git/Patch/LfsPointerDiff.h"
#include "Git/Text/PathHelpers.h"

namespace krel {

using krel::JobMonitor;
using ContentType = UnmergedDiffContent::ContentType;

void FileMergeView::showDiff(const Result& result, bool)
{
    // Comes before each early return, so that a result that shows nothing still ends the load of
    // the file before.
    cancelActiveRefreshJob();
    if (!gitModule_)
        return;
    if (!result.ok()) {
        // A failed result carries no changed file, so the error is shown with an empty path.
        showErrorView({}, result.error());
        return;
    }
    const DiffContentPtr& content = result.value();
    if (!content)
        return;
    const ChangedFile& file = content->changedFile();
    if (const auto unmerged = std::dynamic_pointer_cast<const UnmergedDiffContent>(content)) {
        // Turns a static loader function into the Loader a job runs. The inner lambda holds its
        // own shared pointer to the unmerged content, which keeps the diff text and changed file
        // alive until the job has read them.
        const auto load = [unmerged](auto loader) {
            return [unmerged, loader](JobMonitor& monitor) {
                return asResult(loader(unmerged->diffString(), *unmerged->gitModule(), unmerged->changedFile(), monitor));
            };
        };
        switch (unmerged->fileType()) {
        case ContentType::binary:
            if (isImagePath(file.path()))
                startLoadJob(QStringLiteral("Loading binary data for "), file,
                             load(&BinaryDiffLoader::loadUnmergedBinaryDiffContent),
                             [this, module = unmerged->gitModule()](const DiffContentPtr& loaded) {
                                 showBinaryDiff(loaded->changedFile(), loaded, FileViewHeaderMode::image, true, module,
                                                false);
                             });
            else
                startLoadJob(QStringLiteral("Loading binary info for "), file,
                             load(&BinaryDiffLoader::loadUnmergedUnknownBinaryDiffContent),
                             [this](const DiffContentPtr& loaded) {
                                 showBinaryDiff(loaded->changedFile(), loaded, std::nullopt, false, gitModule_, false);
                             });
            break;
        case ContentType::text:
            break;
        case ContentType::submodule:
            if (file.isSubmodule())
                startLoadJob(QStringLiteral("Loading submodule "), file,
                             load(&SubmoduleDiffLoader::loadUnmergedSubmoduleDiffContent),
                             [this](const DiffContentPtr& loaded) {
                                 showSubmoduleDiff(loaded, SubmoduleDiffView::Mode::mergeConflict, !inlineMode(),
                                                   std::nullopt);
                             });
            break;
        case ContentType::lfs:
            // Needs no job, as both pointers stand in the diff text. Text that does not parse as
            // pointers shows nothing new.
            if (const auto pointers = LfsPointerDiff::parseLfsPointers(unmerged->diffString(), true))
                showBinaryDiff(file,
                               std::make_shared<LfsDiffContent>(file, pointers->first, pointers->second,
                                                                isImagePath(file.path())),
                               std::nullopt, false, unmerged->gitModule(), false);
            break;
        }
    } else if (std::dynamic_pointer_cast<const BinaryDiffContent>(content) ||
               std::dynamic_pointer_cast<const LfsDiffContent>(content) ||
               std::dynamic_pointer_cast<const UnknownBinaryDiffContent>(content)) {
        showBinaryDiff(file, content, std::nullopt, false, gitModule_, false);
    } else if (std::dynamic_pointer_cast<const SubmoduleCommitsDiffContent>(content)) {
        showSubmoduleDiff(content, SubmoduleDiffView::Mode::mergeConflict, true, std::nullopt);
    }
}

} // namespace krel
