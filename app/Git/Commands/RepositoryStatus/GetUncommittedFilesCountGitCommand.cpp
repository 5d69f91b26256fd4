/*
 * Counts changed tracked files straight from git's raw status bytes, without decoding paths or
 * building entries. It walks the NUL-ended records once, stepping over the extra field of a rename
 * or copy. "-uno" leaves untracked files out of the output.
 */
#include "Git/Commands/RepositoryStatus/GetUncommittedFilesCountGitCommand.h"

#include "Git/Commands/ModuleRun.h"

using namespace krel;

std::optional<int> GetUncommittedFilesCountGitCommand::execute(const GitModule& gitModule)
{
    const auto response = runInModule(gitModule, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                  QStringLiteral("-uno"), QStringLiteral("-z")},
                                      {.out = krel::StreamOutput::bytes()});
    if (!response.ok())
        return std::nullopt;
    // A rename or copy record carries its source path as one more NUL-ended field: one file.
    const QByteArray& data = response.value().stdoutData;
    // For "R  b", "a", " M c", each ended by NUL, the count is 2: "a" is skipped as the source of
    // "b".
    int count = 0;
    qsizetype position = 0;
    while (position < data.size()) {
        const qsizetype end = data.indexOf('\0', position);
        if (end < 0)
            break;
        const QByteArrayView record(data.constData() + position, end - position);
        position = end + 1;
        // Shorter records could not be indexed at both status letters below.
        if (record.size() < 3)
            continue;
        ++count;
        if (record[0] == 'R' || record[0] == 'C' || record[1] == 'R' || record[1] == 'C') {
            const qsizetype sourceEnd = data.indexOf('\0', position);
            // With no closing NUL, moving to the end of the data stops the loop.
            position = sourceEnd < 0 ? data.size() : sourceEnd + 1;
        }
    }
    return count;
}
