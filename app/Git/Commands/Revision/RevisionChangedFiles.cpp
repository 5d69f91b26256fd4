#include "Git/Commands/Revision/RevisionChangedFiles.h"

#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Repository/ModuleRun.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::revisions {

using ChangeType = ChangedFile::ChangeType;

namespace {

QString changeTypeName(ChangeType type)
{
    return type == ChangeType::unmerged ? QStringLiteral("unmerged") : QStringLiteral("unknown");
}

} // namespace

GitResult<std::vector<ChangedFile>> changedFiles(
    const GitModule& gitModule, const RevisionDiffTarget& target, const std::vector<Submodule>& submodules)
{
    if (dynamic_cast<const RevisionDiffTarget::WorkingDirectory*>(&target)) {
        const auto response = runInModule(gitModule, {QStringLiteral("diff-index"), QStringLiteral("-z"),
                                                      QStringLiteral("--find-renames"),
                                                      QStringLiteral("--end-of-options"), target.sha().hexString()});
        if (!response.ok())
            return response.error();
        return git::status::parseDiffIndex(response.value().stdoutText, submodules);
    }
    if (const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(&target))
        return changedFilesBetween(gitModule, range->src().hexString(), range->sha().hexString(), submodules);
    const QString sha = target.sha().hexString();
    auto result = changedFilesBetween(gitModule, sha + QStringLiteral("~1"), sha, submodules);
    // A root commit has no parent: compare it with the empty tree.
    if (!result.ok() && isUnknownRevision(result.error()))
        return changedFilesBetween(gitModule, Sha::emptyTree().hexString(), sha, submodules);
    return result;
}

GitResult<std::vector<ChangedFile>> changedFilesBetween(
    const GitModule& gitModule, const QString& src, const QString& dst, const std::vector<Submodule>& submodules)
{
    const auto response = runInModule(
        gitModule, {QStringLiteral("--no-pager"), QStringLiteral("diff"), QStringLiteral("--name-status"),
                    QStringLiteral("--find-renames"), QStringLiteral("--submodule=short"), QStringLiteral("-z"),
                    QStringLiteral("--end-of-options"), src, dst});
    if (!response.ok())
        return response.error();
    return parseChangedFiles(response.value().stdoutText, submodules);
}

GitResult<std::vector<ChangedFile>> parseChangedFiles(
    const QString& output, const std::vector<Submodule>& submodules)
{
    return parseChangedFileRecords(output.split(QChar(u'\0')), submodules);
}

std::vector<ChangedFile> parseChangedFileRecords(const QStringList& records,
                                                 const std::vector<Submodule>& submodules)
{
    std::vector<ChangedFile> files;
    files.reserve(128);
    qsizetype i = 0;
    while (i < records.size()) {
        const QString& record = records[i];
        if (record.isEmpty()) {
            ++i;
            continue;
        }
        const ChangeType type = ChangedFile::changeTypeFromLetter(record);
        const bool twoPaths = type == ChangeType::renamed || type == ChangeType::copied;
        const bool onePath = type == ChangeType::modified || type == ChangeType::added ||
                             type == ChangeType::deleted || type == ChangeType::typeChanged;
        if (!twoPaths && !onePath) {
            logWarning("Unknown changeType '" + changeTypeName(type) + "'");
            i += 2;
            continue;
        }
        // A status without all of its paths was cut short; there is nothing to show for it.
        const qsizetype pathCount = twoPaths ? 2 : 1;
        if (i + pathCount >= records.size() ||
            std::any_of(records.begin() + i + 1, records.begin() + i + 1 + pathCount,
                        [](const QString& path) { return path.isEmpty(); })) {
            logError("Cannot parse status line: '" + record + "'");
            break;
        }
        const auto status = ChangedFile::parseStatus(record);
        if (twoPaths) {
            files.emplace_back(records[i + 1], records[i + 2], status, ChangedFile::Status::none, false);
            i += 3;
        } else {
            const QString& path = records[i + 1];
            const bool isSubmodule = std::any_of(submodules.begin(), submodules.end(),
                                                 [&](const Submodule& s) { return s.path == path; });
            files.emplace_back(std::nullopt, path, status, ChangedFile::Status::none, isSubmodule);
            i += 2;
        }
    }
    return files;
}

} // namespace krel::git::revisions
