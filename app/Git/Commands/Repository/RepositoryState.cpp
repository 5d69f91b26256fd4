#include "Git/Commands/Repository/Repository.h"

#include "Git/Repository/ModuleRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krel::git::repository {

namespace {

// git writes a loose reference by renaming a new file over it, so every write, creation and
// deletion changes the names or inode numbers the folders list: one read of the folders tells
// what reading every reference's file would, in a repository of 100,000 references in
// milliseconds instead of a second.
bool addReferenceFolder(QCryptographicHash& hash, int parent, const char* name)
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
        hash.addData(entryName);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&entry->d_ino), sizeof entry->d_ino));
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            isFolder = fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        hash.addData(isFolder ? QByteArrayView("/\n") : QByteArrayView("\n"));
        if (isFolder)
            ok = addReferenceFolder(hash, dirfd(entries), entry->d_name) && ok;
    }
    closedir(entries);
    return ok;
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
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QString common = gitModule.mainGitDirectory();
    const QByteArray commonPath = QFile::encodeName(common);
    if (!addReferenceFolder(hash, AT_FDCWD, QByteArray(commonPath + "/refs").constData()))
        return ResultError(ResultError::Kind::generic, QStringLiteral("Couldn't read the references of '%1'").arg(common));
    // git writes packed-refs anew when it deletes a reference that is not in it: as it was, or
    // where there was none, a header alone.
    addFile(hash, common + QStringLiteral("/packed-refs"));
    const QDir gitDirectory(gitModule.gitDirectory());
    // A linked worktree keeps its own references (bisect, rewritten) beside its HEAD.
    if (QFileInfo(gitModule.gitDirectory()) != QFileInfo(common)) {
        hash.addData(QByteArrayView("worktree\n"));
        addReferenceFolder(hash, AT_FDCWD, QFile::encodeName(gitDirectory.filePath(QStringLiteral("refs"))).constData());
    }
    // HEAD names its branch, whose file is listed above, or (detached) its commit.
    addFile(hash, gitDirectory.filePath(QStringLiteral("HEAD")));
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
