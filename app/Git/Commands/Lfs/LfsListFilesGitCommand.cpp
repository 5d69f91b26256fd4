/*
 * Lists the paths that "git lfs ls-files" reports, cut out of its text lines and sorted so that
 * numbers in names count by value.
 */
#include "Git/Commands/Lfs/LfsListFilesGitCommand.h"

#include "Git/Commands/ModuleRun.h"
#include "Git/Text/NumericCompare.h"

#include <algorithm>

using namespace krel;

krel::GitResult<QStringList> LfsListFilesGitCommand::execute(const GitModule& gitModule,
                                                             const std::shared_ptr<krel::JobMonitor>& monitor)
{
    const auto response =
        runInModule(gitModule, {QStringLiteral("lfs"), QStringLiteral("ls-files")}, {.monitor = monitor, .silent = true});
    if (!response.ok())
        return response.error();
    QStringList paths;
    // "<oid> <* or -> <path>": the path is all after the second blank, blanks included.
    for (const QString& line : response.value().stdoutText.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype first = line.indexOf(u' ');
        // With "0123456789 - a b.bin" the second blank is at 12 and the path is "a b.bin"; a line
        // without a second blank is skipped.
        const qsizetype second = first < 0 ? -1 : line.indexOf(u' ', first + 1);
        if (second >= 0)
            paths << line.mid(second + 1);
    }
    // Names equal but for case keep their listed order.
    std::ranges::stable_sort(paths, [](const QString& a, const QString& b) {
        return compareNumerically(a, b, Qt::CaseInsensitive) < 0;
    });
    return paths;
}
