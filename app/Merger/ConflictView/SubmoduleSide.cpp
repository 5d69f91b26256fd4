/*
 * Finds the commit that one side of a submodule conflict records and works out what choosing it
 * would lose. choosing only prepares a function; the git work happens when that is called. The
 * same lookup serves the question and the later resolution.
 */
#include "Merger/ConflictView/SubmoduleSide.h"

#include "Git/Commands/Loss/LeavingHead.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Conflicts/ConflictSides.h"

#include <QDir>
#include <QObject>

namespace krel::SubmoduleSide {

std::optional<Sha> commit(const GitModule& gitModule, const QString& path, UnmergedFileVersionType version)
{
    const auto stages = ConflictSides::conflictStages(gitModule, path);
    if (!stages.ok())
        return std::nullopt;
    for (const QString& line : stages.value()) {
        // A line holds mode, commit and stage, then a tab and the path. Cutting at the tab first
        // keeps blanks in the path out of the count: mode 160000, a commit and stage 2 give three
        // fields even for the path "my lib". The enum's values must equal git's stage numbers.
        const QStringList fields = line.section(u'\t', 0, 0).split(u' ');
        if (fields.size() == 3 && fields[2].toInt() == int(version))
            return Sha::fromString(fields[1]);
    }
    return std::nullopt;
}

LossConfirmation::Assessment choosing(GitModulePtr gitModule, const ChangedFile& submodule,
                                      UnmergedFileVersionType version, const QString& side)
{
    // All captures are copies, as the function may run after the arguments are gone.
    return {{{.kind = git::loss::StepKind::leaveDetachedHead}},
            [gitModule = std::move(gitModule), path = submodule.path(), version,
             side]() -> GitResult<std::optional<LossConfirmation::Alert>> {
                const std::optional<Sha> target = commit(*gitModule, path, version);
                const QString folder = QDir(gitModule->workTree()).filePath(path);
                // Without a side's commit or a checked-out submodule the resolution fails on its own.
                if (!target || !QDir(folder).exists(QStringLiteral(".git")))
                    return std::optional<LossConfirmation::Alert>();
                const auto opened = git::repository::open(folder);
                // Returned as an error, since an empty result would mean that nothing is lost.
                if (!opened.ok())
                    return opened.error();
                const git::loss::Step step = git::loss::leavingDetachedHead(*target);
                const auto loss = git::loss::of(*opened.value(), step);
                if (!loss.ok())
                    return loss.error();
                const bool one = loss.value().commits.size() == 1;
                return LossConfirmation::alertFor(
                    loss.value(), step,
                    {"Choosing '" + side + "' for submodule '" + path + "'", QObject::tr("Choose Anyway"), {}, {},
                     one ? QObject::tr("A branch made at the submodule's HEAD first keeps it.")
                         : QObject::tr("A branch made at the submodule's HEAD first keeps them.")});
            }};
}

} // namespace krel::SubmoduleSide
