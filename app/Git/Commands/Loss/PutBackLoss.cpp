/*
 * Works out what is lost when conflicted files are put back, and whether a stash still keeps the
 * other side. The conflicted paths come first; then the stashes are tried in turn, one git run
 * each, until one matches every file. A git call that fails ends the whole query with its error,
 * so a partial answer is never returned.
 */
#include "Git/Commands/Loss/PutBackLoss.h"

#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/LiteralPathspecs.h"
#include "Git/Repository/ModuleRun.h"

#include <QHash>

#include <algorithm>

namespace krel::git::loss {

namespace {

// Whether the stash commit's tree has every file's other side: what it merged in is kept there.
GitResult<bool> stashHoldsTheirSides(const GitModule& gitModule, const QString& stash,
                                     const std::vector<merge::ConflictedFile>& files)
{
    QStringList arguments{QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("-z"),
                          QStringLiteral("--full-tree"), stash, QStringLiteral("--")};
    for (const merge::ConflictedFile& file : files)
        arguments << file.path;
    const auto listed = runInModule(gitModule, literalPathspecs(std::move(arguments)), {.silent = true});
    if (!listed.ok())
        return listed.error();
    // Records "mode type id<TAB>path".
    QHash<QString, QString> blobs;
    for (const QString& record : listed.value().stdoutText.split(QChar(0), Qt::SkipEmptyParts)) {
        // "100644 blob 1f3a<TAB>src/a.cpp" is stored as src/a.cpp -> 1f3a: field 2 before the tab
        // is the id.
        const qsizetype tab = record.indexOf(u'\t');
        if (tab >= 0)
            blobs.insert(record.mid(tab + 1), record.left(tab).section(u' ', 2, 2));
    }
    // A file without `theirs` matches only if the stash lacks its path too; one mismatch rules the
    // stash out.
    return std::all_of(files.begin(), files.end(), [&](const merge::ConflictedFile& file) {
        return file.theirs ? blobs.value(file.path) == *file.theirs : !blobs.contains(file.path);
    });
}

} // namespace

GitResult<PutBackLoss> ofPuttingBack(const GitModule& gitModule)
{
    const auto files = merge::conflictedFiles(gitModule);
    if (!files.ok())
        return files.error();
    PutBackLoss loss;
    for (const merge::ConflictedFile& file : files.value())
        loss.files << file.path;
    // Must come before the stash search: with no files, all_of would hold for any stash.
    if (files.value().empty())
        return loss;
    const auto stashes = stashes::ids(gitModule);
    if (!stashes.ok())
        return stashes.error();
    for (qsizetype n = 0; n < stashes.value().size(); ++n) {
        const auto holds = stashHoldsTheirSides(gitModule, stashes.value()[n], files.value());
        if (!holds.ok())
            return holds.error();
        if (holds.value()) {
            // The list position becomes git's stash number, so `ids` has to keep git's order,
            // newest first.
            loss.stillInStash = QStringLiteral("stash@{%1}").arg(n);
            break;
        }
    }
    return loss;
}

} // namespace krel::git::loss
