/*
 * Copies the index entries out of git and writes chosen ones back. `read` splits the listing into
 * records keyed by path, and `restore` feeds them to `update-index --index-info`, which accepts
 * the same format. An object that never read anything holds no records, so its `restore` just
 * takes the given paths out of the index.
 */
#include "Git/Commands/Stashes/IndexEntries.h"

#include "Git/Repository/ModuleRun.h"

namespace krel {

GitResult<IndexEntries> IndexEntries::read(const GitModule& gitModule)
{
    const auto listed = runInModule(gitModule, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z")},
                                    {.out = StreamOutput::bytes(), .silent = true});
    if (!listed.ok())
        return listed.error();
    IndexEntries entries;
    const QByteArray& data = listed.value().stdoutData;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\0', start);
        if (end < 0)
            end = data.size();
        const QByteArray record = data.mid(start, end - start);
        const qsizetype tab = record.indexOf('\t');
        // A conflicted path has up to three records, for stages 1 to 3; they are appended under
        // one key.
        if (tab > 0)
            entries.records_[record.mid(tab + 1)] += record + '\0';
        start = end + 1;
    }
    return entries;
}

GitResult<std::monostate> IndexEntries::restore(const GitModule& gitModule, const QStringList& paths) const
{
    if (paths.isEmpty())
        return std::monostate();
    // Mode 0 drops every stage of the path before its old records go back in.
    static const QByteArray removal = "0 " + QByteArray(40, '0') + '\t';
    QByteArray input;
    for (const QString& path : paths) {
        const QByteArray name = path.toUtf8();
        input += removal + name + '\0';
        // An unknown path yields an empty value here, which leaves only its removal line.
        input += records_.value(name);
    }
    const auto restored = runInModule(gitModule,
                                      {QStringLiteral("update-index"), QStringLiteral("-z"), QStringLiteral("--index-info")},
                                      input, {.silent = true});
    if (!restored.ok())
        return restored.error();
    return std::monostate();
}

} // namespace krel
