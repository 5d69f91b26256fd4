#include "Git/Commands/Repository/Repository.h"

#include "Git/Repository/ModuleRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace krel::git::repository {

namespace {

// The file system's clock, which file times come from, moves in ticks of up to 10 ms: a file git
// renames over another within the tick of the last change may take back that file's inode
// with the same time, and look unchanged.
constexpr qint64 tickNanoseconds = 20'000'000;

qint64 nanosecondsOf(const timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// git writes a loose reference by renaming a new file over it, so every write, creation and
// deletion changes an entry's name, inode or change time: the folders' entries tell what reading
// every reference's file would, without opening them. In a repository of 100,000 references
// that is a fraction of listing them through git. `newest`: the latest change time met.
// `byContent`: the path below this folder of a file listed by name alone, its content being read
// apart.
bool addReferenceFolder(QCryptographicHash& hash, int parent, const char* name, QByteArrayView byContent, qint64& newest)
{
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    DIR* entries = fdopendir(folder);
    if (!entries) {
        close(folder);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(entries)) {
        const QByteArrayView entryName(entry->d_name);
        // A lock is not a reference; one git takes and lets go of while failing is no change.
        if (entryName == "." || entryName == ".." || entryName.endsWith(".lock"))
            continue;
        struct stat status {};
        if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        hash.addData(entryName);
        const bool holdsByContent = byContent.startsWith(entryName) && byContent.size() > entryName.size() &&
                                    byContent[entryName.size()] == '/';
        if (S_ISDIR(status.st_mode)) {
            hash.addData(QByteArrayView("/\n"));
            ok = addReferenceFolder(hash, dirfd(entries), entry->d_name,
                                    holdsByContent ? byContent.sliced(entryName.size() + 1) : QByteArrayView(), newest) &&
                 ok;
            continue;
        }
        if (entryName == byContent) {
            hash.addData(QByteArrayView("\n"));
            continue;
        }
        const qint64 fields[] = {qint64(status.st_ino), qint64(status.st_size), nanosecondsOf(status.st_ctim)};
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(fields), sizeof fields));
        hash.addData(QByteArrayView("\n"));
        newest = std::max(newest, fields[2]);
    }
    closedir(entries);
    return ok;
}

// The reference folders of `folders` once no reference in them changed within the last tick, so
// that any later change has a later time; waits a few ticks at most for a repository that
// something keeps writing to.
std::optional<QByteArray> readReferenceFolders(const QList<QByteArray>& folders, QByteArrayView byContent)
{
    for (int attempt = 0;; ++attempt) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        qint64 newest = 0;
        for (qsizetype i = 0; i < folders.size(); ++i)
            if (!addReferenceFolder(hash, AT_FDCWD, folders[i].constData(), i == 0 ? byContent : QByteArrayView(), newest) &&
                i == 0)
                return std::nullopt;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 settledFor = nanosecondsOf(now) - newest;
        if (settledFor >= tickNanoseconds || attempt == 5)
            return hash.result();
        const qint64 wait = tickNanoseconds - settledFor;
        const timespec pause{time_t(wait / 1'000'000'000), long(wait % 1'000'000'000)};
        nanosleep(&pause, nullptr);
    }
}

// A small file as it reads, but for its header line; nothing when absent.
void addFile(QCryptographicHash& hash, const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray text = file.readAll();
        if (text.startsWith('#'))
            text.remove(0, text.indexOf('\n') + 1);
        hash.addData(text);
    }
    hash.addData(QByteArrayView("\0", 1));
}

} // namespace

GitResult<QByteArray> state(const GitModule& gitModule)
{
    const QString common = gitModule.mainGitDirectory();
    const QDir gitDirectory(gitModule.gitDirectory());
    QList<QByteArray> folders{QFile::encodeName(common) + "/refs"};
    // A linked worktree keeps its own references (bisect, rewritten) beside its HEAD.
    if (QFileInfo(gitModule.gitDirectory()) != QFileInfo(common))
        folders << QFile::encodeName(gitDirectory.filePath(QStringLiteral("refs")));
    // HEAD names its branch or (detached) its commit. A step git refused may write the branch back
    // as it was (`git am --abort`), so the branch's file is read for what it holds.
    QFile headFile(gitDirectory.filePath(QStringLiteral("HEAD")));
    const QByteArray head = headFile.open(QIODevice::ReadOnly) ? headFile.readAll() : QByteArray();
    const QByteArray branch = head.startsWith("ref: refs/") ? head.sliced(5).trimmed() : QByteArray();
    const auto references = readReferenceFolders(folders, branch.isEmpty() ? QByteArrayView() : QByteArrayView(branch).sliced(5));
    if (!references)
        return ResultError(ResultError::Kind::generic, QStringLiteral("Couldn't read the references of '%1'").arg(common));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(*references);
    hash.addData(head + '\0');
    if (!branch.isEmpty())
        addFile(hash, common + u'/' + QFile::decodeName(branch));
    // git writes packed-refs anew when it deletes a reference that is not in it: as it was, or
    // where there was none, a header alone.
    addFile(hash, common + QStringLiteral("/packed-refs"));
    // The index holds what a step staged, and its conflicts; git writes it anew with only the
    // files' times refreshed, so it is read as git lists it, without looking at the work tree.
    const auto index = runInModule(gitModule, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z")},
                                   RunOptions{.out = StreamOutput::bytes(), .silent = true});
    if (!index.ok())
        return index.error();
    hash.addData(index.value().stdoutData);
    QByteArray state = hash.result();
    // A run git stopped may leave its operation begun with nothing else changed (a merge that
    // could not take the index lock leaves MERGE_HEAD).
    static const QStringList operations{QStringLiteral("MERGE_HEAD"), QStringLiteral("CHERRY_PICK_HEAD"),
                                        QStringLiteral("REVERT_HEAD"), QStringLiteral("rebase-merge"),
                                        QStringLiteral("rebase-apply"), QStringLiteral("sequencer"),
                                        QStringLiteral("BISECT_LOG")};
    for (const QString& operation : operations)
        if (QFileInfo::exists(gitDirectory.filePath(operation)))
            state += '\0' + operation.toUtf8();
    return state;
}

} // namespace krel::git::repository
