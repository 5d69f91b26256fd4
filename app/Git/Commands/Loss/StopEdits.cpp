#include "Git/Commands/Loss/StopEdits.h"

#include "Git/Repository/GitModule.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Environment/PrivateTempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <filesystem>
#include <optional>

namespace krel::git::loss {

namespace {

using Content = std::optional<QByteArray>;

// The two commits the stopped operation merges into HEAD, from git's state files; none when
// nothing is stopped. A missing commit (the parent of a root) holds no files.
struct Sides {
    std::optional<QString> base;
    std::optional<QString> theirs;
};

std::optional<QString> commitOf(const GitModule& gitModule, const QString& revision)
{
    const auto parsed = runInModule(gitModule, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"),
                                                revision + QStringLiteral("^{commit}")},
                                    {.silent = true});
    if (!parsed.ok())
        return std::nullopt;
    return parsed.value().stdoutText.trimmed();
}

std::optional<Sides> stoppedSides(const GitModule& gitModule)
{
    const QDir gitDirectory(gitModule.gitDirectory());
    const auto has = [&](const char* name) { return QFileInfo::exists(gitDirectory.filePath(QLatin1String(name))); };
    if (has("MERGE_HEAD")) {
        const auto base = runInModule(gitModule, {QStringLiteral("merge-base"), QStringLiteral("HEAD"), QStringLiteral("MERGE_HEAD")},
                                      {.silent = true});
        return Sides{base.ok() ? std::optional(base.value().stdoutText.section(u'\n', 0, 0)) : std::nullopt,
                     commitOf(gitModule, QStringLiteral("MERGE_HEAD"))};
    }
    // A revert merges the commit's parent in, with the commit as the base.
    if (has("REVERT_HEAD"))
        return Sides{commitOf(gitModule, QStringLiteral("REVERT_HEAD")), commitOf(gitModule, QStringLiteral("REVERT_HEAD^"))};
    for (const char* head : {"CHERRY_PICK_HEAD", "REBASE_HEAD"})
        if (has(head))
            return Sides{commitOf(gitModule, QLatin1String(head) + u'^'), commitOf(gitModule, QLatin1String(head))};
    return std::nullopt;
}

GitResult<QStringList> nulSeparated(const GitModule& gitModule, const QStringList& arguments)
{
    const auto listed = runInModule(gitModule, arguments, {.out = StreamOutput::bytes(), .silent = true});
    if (!listed.ok())
        return listed.error();
    QStringList records;
    for (const QByteArray& record : listed.value().stdoutData.split('\0'))
        if (!record.isEmpty())
            records << QString::fromUtf8(record);
    return records;
}

// Each path's three versions, stage by stage: 1 base, 2 ours, 3 theirs.
struct Versions {
    QString specs[4];
    bool gitlink = false;
};

// The objects `specs` name, read in one run; a spec git cannot find has no content.
GitResult<QHash<QString, QByteArray>> objects(const GitModule& gitModule, const QStringList& specs)
{
    QHash<QString, QByteArray> found;
    if (specs.isEmpty())
        return found;
    QByteArray input;
    for (const QString& spec : specs)
        input += spec.toUtf8() + '\n';
    const auto read = runInModule(gitModule, {QStringLiteral("cat-file"), QStringLiteral("--batch")}, input,
                                  {.out = StreamOutput::bytes(), .silent = true});
    if (!read.ok())
        return read.error();
    const QByteArray& output = read.value().stdoutData;
    qsizetype at = 0;
    for (const QString& spec : specs) {
        const qsizetype lineEnd = output.indexOf('\n', at);
        if (lineEnd < 0)
            break;
        const QList<QByteArray> header = output.mid(at, lineEnd - at).split(' ');
        at = lineEnd + 1;
        // "<id> <type> <size>", or "<spec> missing".
        if (header.size() != 3 || header.back() == "missing")
            continue;
        const qsizetype size = header[2].toLongLong();
        if (header[1] == "blob")
            found.insert(spec, output.mid(at, size));
        at += size + 1;
    }
    return found;
}

// Line ends as stored, and conflict markers without the sides' names, which git takes from the
// command that stopped.
QByteArray comparable(QByteArray text)
{
    text.replace("\r\n", "\n");
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.startsWith("<<<<<<<") || line.startsWith(">>>>>>>") || line.startsWith("|||||||"))
            line.truncate(7);
    return lines.join('\n');
}

// What git writes for a path it merged: the clean result, or the text with its conflict markers;
// none for a file the merge deletes. Of a file one side deleted and the other changed, the
// changed one stays.
Content merged(const GitModule& gitModule, const QString& folder, const QStringList& style, const Content& ours,
               const Content& base, const Content& theirs)
{
    if (ours == theirs || base == theirs)
        return ours;
    if (base == ours)
        return theirs;
    if (!ours || !theirs)
        return ours ? ours : theirs;
    const QDir dir(folder);
    const auto write = [&](const char* name, const Content& content) {
        QFile file(dir.filePath(QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(content.value_or(QByteArray()));
        return file.fileName();
    };
    const QString result = write("ours", ours);
    const QStringList files{result, write("base", base), write("theirs", theirs)};
    // The result replaces the first file; a binary file stays ours, as git leaves it.
    runInModule(gitModule, QStringList{QStringLiteral("merge-file"), QStringLiteral("-q")} + style +
                               QStringList{QStringLiteral("-L"), QStringLiteral("ours"), QStringLiteral("-L"),
                                           QStringLiteral("base"), QStringLiteral("-L"), QStringLiteral("theirs")} +
                               files,
                {.silent = true});
    QFile file(result);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool same(const Content& a, const Content& b)
{
    return a && b ? comparable(*a) == comparable(*b) : !a && !b;
}

// The work tree's file; none when there is none, or a folder (a submodule's).
Content workTreeFile(const QString& path, bool& folder)
{
    const QFileInfo info(path);
    folder = info.isDir() && !info.isSymLink();
    if (info.isSymLink()) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(path.toStdString(), error);
        return error ? Content() : Content(QByteArray::fromStdString(target.string()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList conflictStyle(const GitModule& gitModule)
{
    const auto style = runInModule(gitModule, {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("merge.conflictStyle")},
                                   {.silent = true});
    const QString name = style.ok() ? style.value().stdoutText.trimmed() : QString();
    if (name == QLatin1String("diff3") || name == QLatin1String("zdiff3"))
        return {"--" + name};
    return {};
}

} // namespace

GitResult<StopFiles> stopFiles(const GitModule& gitModule)
{
    StopFiles files;
    const auto staged = nulSeparated(gitModule, {QStringLiteral("diff-index"), QStringLiteral("--cached"), QStringLiteral("--name-only"),
                                                 QStringLiteral("--no-renames"), QStringLiteral("-z"), QStringLiteral("HEAD"),
                                                 QStringLiteral("--")});
    if (!staged.ok())
        return staged.error();
    files.stagedOrConflicted = staged.value();
    files.stagedOrConflicted.removeDuplicates();
    const std::optional<Sides> sides = stoppedSides(gitModule);
    if (!sides || files.stagedOrConflicted.isEmpty())
        return files;

    // A conflicted path's versions are its stages ("mode id stage<TAB>path"); git found them
    // across renames. Any other path's are the sides' files at that path.
    const auto unmerged = nulSeparated(gitModule, {QStringLiteral("ls-files"), QStringLiteral("-u"), QStringLiteral("-z")});
    if (!unmerged.ok())
        return unmerged.error();
    QHash<QString, Versions> versions;
    for (const QString& record : unmerged.value()) {
        const qsizetype tab = record.indexOf(u'\t');
        const QStringList fields = record.left(tab).split(u' ');
        if (tab < 0 || fields.size() != 3)
            continue;
        Versions& path = versions[record.mid(tab + 1)];
        path.specs[fields[2].toInt() & 3] = fields[1];
        path.gitlink = path.gitlink || fields[0] == QLatin1String("160000");
    }
    QStringList specs;
    for (const QString& path : files.stagedOrConflicted) {
        // A name git's batch cannot take: left as the user's.
        if (path.contains(u'\n'))
            continue;
        if (!versions.contains(path)) {
            const auto at = [&](const std::optional<QString>& commit) { return commit ? *commit + u':' + path : QString(); };
            versions.insert(path, Versions{{QString(), at(sides->base), "HEAD:" + path, at(sides->theirs)}});
        }
        for (int stage = 1; stage <= 3; ++stage)
            if (!versions[path].specs[stage].isEmpty())
                specs << versions[path].specs[stage];
    }
    specs.removeDuplicates();
    const auto contents = objects(gitModule, specs);
    if (!contents.ok())
        return contents.error();
    const QString folder = PrivateTempDir::uniqueFolder();
    if (folder.isEmpty())
        return ResultError(ResultError::Kind::generic, QStringLiteral("No temporary folder could be made to compare the files git stopped in."));
    const QStringList style = conflictStyle(gitModule);
    const QDir workTree(gitModule.workTree());
    for (const QString& path : files.stagedOrConflicted) {
        if (!versions.contains(path))
            continue;
        const Versions& version = versions[path];
        const auto content = [&](int stage) {
            return contents.value().contains(version.specs[stage]) ? Content(contents.value().value(version.specs[stage]))
                                                                   : Content();
        };
        bool isFolder = false;
        const Content now = workTreeFile(workTree.filePath(path), isFolder);
        // A submodule's commit is no text of the user's.
        if (version.gitlink || isFolder || same(now, merged(gitModule, folder, style, content(2), content(1), content(3))))
            files.asGitLeftThem.insert(path);
    }
    QDir(folder).removeRecursively();
    return files;
}

} // namespace krel::git::loss
