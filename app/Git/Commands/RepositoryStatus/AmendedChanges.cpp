#include "Git/Commands/RepositoryStatus/AmendedChanges.h"

#include "Git/Repository/ModuleRun.h"
#include "Git/Text/NumericCompare.h"
#include "GitValues/Sha.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::status {

using ChangeType = ChangedFile::ChangeType;

namespace {

GitResult<std::vector<ChangedFile>> diffIndex(const GitModule& gitModule, const QString& tree,
                                              const std::vector<Submodule>& submodules)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = QStringList{QStringLiteral("diff-index"), QStringLiteral("-z"), QStringLiteral("--find-renames"),
                                  QStringLiteral("--cached"), QStringLiteral("--end-of-options"), tree};
    const auto response = request.run();
    if (!response.ok())
        return response.error();
    return parseDiffIndex(response.value().stdoutText, submodules);
}

} // namespace

GitResult<std::vector<ChangedFile>> amendedChanges(
    const GitModule& gitModule, const std::vector<Submodule>& submodules)
{
    auto result = diffIndex(gitModule, QStringLiteral("HEAD^"), submodules);
    if (!result.ok() && isUnknownRevision(result.error()))
        return diffIndex(gitModule, Sha::emptyTree().hexString(), submodules);
    return result;
}

std::vector<ChangedFile> parseDiffIndex(
    const QString& output, const std::vector<Submodule>& submodules)
{
    const QStringList pieces = output.split(QChar(u'\0'));
    std::vector<ChangedFile> files;
    files.reserve(128);
    auto isSubmodulePath = [&](const QString& path) {
        return std::any_of(submodules.begin(), submodules.end(), [&](const Submodule& s) { return s.path == path; });
    };
    qsizetype i = 0;
    while (i < pieces.size()) {
        if (i == pieces.size() - 1 && pieces[i].isEmpty())
            break;
        const QStringList fields = pieces[i].split(u' ');
        if (fields.size() != 5) {
            logWarning("Cannot parse changed file entry in '" + pieces[i] + "'");
            return files;
        }
        const ChangeType type = ChangedFile::changeTypeFromLetter(fields[4]);
        if (type == ChangeType::unmerged) {
            logWarning("Invalid diff-index entry. A staged file can't be unmerged\n" + pieces[i]);
            i += 2;
            continue;
        }
        const bool twoPaths = type == ChangeType::renamed || type == ChangeType::copied;
        // A record cut short has nothing more to give.
        if (i + (twoPaths ? 2 : 1) >= pieces.size())
            break;
        const auto status = ChangedFile::parseStatus(fields[4]);
        const QString& first = pieces[i + 1];
        if (isSubmodulePath(first)) {
            files.emplace_back(std::nullopt, first, status, ChangedFile::Status::none, true, fields[2], fields[1]);
            i += 2;
            continue;
        }
        if (twoPaths) {
            const QString& path = pieces[i + 2];
            files.emplace_back(first, path, status, ChangedFile::Status::none, isSubmodulePath(path), fields[2],
                               fields[1]);
            i += 3;
        } else {
            files.emplace_back(std::nullopt, first, status, ChangedFile::Status::none, false, fields[2], fields[1]);
            i += 2;
        }
    }
    std::stable_sort(files.begin(), files.end(), [](const ChangedFile& a, const ChangedFile& b) {
        return compareNumerically(a.path(), b.path(), Qt::CaseInsensitive) < 0;
    });
    return files;
}

} // namespace krel::git::status
