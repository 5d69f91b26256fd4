#include "Git/Commands/WorkingDirectory/ChangedFilesPatchText.h"

#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"

using namespace krel;

namespace {

const QString emptyTree = QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");

} // namespace

krel::GitResult<QString> changedFilesPatchText(const GitModule& gitModule, const std::vector<ChangedFile>& changedFiles,
                                               bool amend)
{
    using Command = GetWorkingDirectoryFileChangesGitCommand;
    const std::optional<QString> base = amend ? std::optional(QStringLiteral("HEAD^")) : std::nullopt;
    QString text;
    for (const auto& file : changedFiles) {
        auto patch = Command::getChangesAsBinaryPatchInternal(gitModule, file, amend, base);
        // Amending the first commit: it has no parent, so its files are new against the empty tree.
        if (!patch.ok() && file.staged() && amend && Command::isUnknownRevision(patch.error()))
            patch = Command::getChangesAsBinaryPatchInternal(gitModule, file, true, emptyTree);
        if (!patch.ok())
            return patch.error();
        text += patch.value();
    }
    return text;
}
