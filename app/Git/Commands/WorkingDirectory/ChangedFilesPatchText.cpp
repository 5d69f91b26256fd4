/*
 * Joins one binary patch per changed file. The amend base is looked up once before the loop, so
 * all files are compared with the same revision; the first error ends the work and the text
 * gathered so far is dropped.
 */
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"

#include "Git/Commands/AmendBase.h"

namespace krel::git::workingDirectory {

GitResult<QByteArray> changedFilesPatchText(const GitModule& gitModule, const std::vector<ChangedFile>& changedFiles,
                                            bool amend)
{
    std::optional<QString> base;
    if (amend) {
        const auto amendBase = revisions::amendBase(gitModule);
        if (!amendBase.ok())
            return amendBase.error();
        base = amendBase.value();
    }
    QByteArray text;
    for (const auto& file : changedFiles) {
        const auto patch = binaryPatch(gitModule, file, amend, base);
        if (!patch.ok())
            return patch.error();
        text += patch.value();
    }
    return text;
}

} // namespace krel::git::workingDirectory
