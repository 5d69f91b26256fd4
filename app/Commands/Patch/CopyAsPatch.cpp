#include "Commands/Patch/CopyAsPatch.h"

#include "Commands/CommandSupport.h"
#include "Git/Patch/PartialDiff.h"
#include "Git/Patch/UnifiedDiffExporter.h"

namespace krel::CopyAsPatch {

void execute(const Diff& diff, std::span<const qint64> selectedLines)
{
    // Forward against the old side, with unchosen deletions as context, so that the text applies
    // where the diff's old side is.
    if (const DiffPtr selected = partialDiff(diff, PartialDiffMode::stage, selectedLines))
        CommandSupport::copyText(UnifiedDiffExporter::exportString(*selected));
}

} // namespace krel::CopyAsPatch
