#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"

#include "Git/Repository/ModuleRun.h"
#include "GitValues/Sha.h"

namespace krel::git::workingDirectory {

GitResult<QByteArray> changedFilesPatchText(const GitModule& gitModule, const std::vector<ChangedFile>& changedFiles,
                                            bool amend)
{
    const std::optional<QString> base = amend ? std::optional(QStringLiteral("HEAD^")) : std::nullopt;
    QByteArray text;
    for (const auto& file : changedFiles) {
        auto patch = binaryPatch(gitModule, file, amend, base);
        // Amending the first commit: it has no parent, so its files are new against the empty tree.
        if (!patch.ok() && file.staged() && amend && isUnknownRevision(patch.error()))
            patch = binaryPatch(gitModule, file, true, Sha::emptyTree().hexString());
        if (!patch.ok())
            return patch.error();
        text += patch.value();
    }
    return text;
}

} // namespace krel::git::workingDirectory
