/*
 * Saves one stored version of a file to a chosen place without leaving a half-written file there.
 * git writes the blob into a hidden file beside the destination, and its first bytes then decide
 * the route. Ordinary content is renamed over the destination, while a Git LFS pointer is replaced
 * by the content it stands for, written separately. The hidden file belongs to a PartFile, which
 * removes it on each path that does not end in the rename.
 */
#include "Git/Commands/Blob/Blob.h"

#include "Git/Commands/Lfs/LfsTransfers.h"
#include "Git/Patch/LfsPointer.h"
#include "Git/Repository/ModuleRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace krel::git::blob {

namespace {

// Pointer files are small; anything larger is content.
constexpr qsizetype maximumPointerSize = 1024;

ResultError cannotSave(const QString& destination, const QString& reason)
{
    return ResultError(ResultError::Kind::generic, "Cannot save '" + destination + "': " + reason);
}

GitResult<std::monostate> writeFile(const QString& destination, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the destination only in commit, so a
    // failure at any of the three steps leaves an existing file as it was.
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return cannotSave(destination, file.errorString());
    return std::monostate{};
}

// A fresh file beside the destination, so that the finished one can take its place in one rename.
class PartFile {
public:
    explicit PartFile(const QString& destination) : destination_(destination)
    {
        const QFileInfo target(destination);
        // A random name is rarely taken, so a few tries are enough; the limit ends the loop when
        // the folder itself refuses new files. If all fail, path_ stays empty and error_ holds the
        // last reason.
        for (int attempt = 0; attempt < 16 && path_.isEmpty(); ++attempt) {
            const QString candidate = target.dir().filePath(
                "." + target.fileName() + "." + QString::number(QRandomGenerator::global()->generate(), 16) + ".part");
            QFile file(candidate);
            // NewOnly refuses an existing file, so this object owns what it later deletes. The
            // empty file is closed here and git fills it by path.
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                path_ = candidate;
            else
                error_ = file.errorString();
        }
    }
    // Two copies would both own the file, and the first to go would delete it for the other.
    PartFile(const PartFile&) = delete;
    ~PartFile()
    {
        // The path is empty if no file was created or if the rename has given it away.
        if (!path_.isEmpty())
            QFile::remove(path_);
    }

    const QString& path() const { return path_; }
    const QString& error() const { return error_; }

    QByteArray head() const
    {
        // Reads one byte more than a pointer may have, so that a blob of exactly 1024 bytes can be
        // told from a longer one.
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? file.read(maximumPointerSize + 1) : QByteArray();
    }

    GitResult<std::monostate> replaceDestination()
    {
        // Permissions are set before the rename, so the new content never appears under the
        // destination's name with other ones.
        if (QFileInfo::exists(destination_))
            QFile::setPermissions(path_, QFile::permissions(destination_));
        // QFile::rename does not replace an existing file, while on POSIX systems std::rename does
        // so in one step. Both names are in one folder, so no copy between file systems is needed.
        if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(destination_).constData()) != 0)
            return cannotSave(destination_, QString::fromLocal8Bit(std::strerror(errno)));
        // Tells the destructor that there is nothing left to remove.
        path_.clear();
        return std::monostate{};
    }

private:
    QString destination_;
    QString path_;
    QString error_;
};

// Only a path that an attribute hands to LFS holds a pointer: any other blob that reads like one
// is the file's own content, saved as it is.
bool isLfsPath(const GitModule& gitModule, const QString& path)
{
    const auto response = runInModule(gitModule, {QStringLiteral("check-attr"), QStringLiteral("-z"),
                                                  QStringLiteral("filter"), QStringLiteral("--"), path});
    // "<path>\0filter\0<value>\0"
    return response.ok() && response.value().stdoutText.split(QChar(u'\0')).value(2) == QLatin1String("lfs");
}

} // namespace

GitResult<std::monostate> saveVersion(const GitModule& gitModule, const QString& revision,
                                     const QString& path, const QString& destination,
                                     const std::shared_ptr<JobMonitor>& monitor)
{
    // Made before git runs, so a folder that can't be written to is reported at once.
    PartFile part(destination);
    if (part.path().isEmpty())
        return cannotSave(destination, part.error());
    // git writes the blob into the file itself: large blobs never pass through our memory.
    auto response = runInModule(gitModule,
                                {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral("--end-of-options"),
                                 revision + u':' + path},
                                {.monitor = monitor, .out = StreamOutput::intoFile(part.path()), .silent = true});
    if (!response.ok())
        return response.error();
    const QByteArray head = part.head();
    if (head.size() <= maximumPointerSize) {
        // The cheap tests come first: git is asked for the attribute only when the text parses as
        // a pointer.
        if (const auto pointer = LfsPointer::parse(QString::fromUtf8(head)); pointer && isLfsPath(gitModule, path)) {
            // `monitor` is dereferenced here, so a caller has to pass one.
            monitor->update(0, QStringLiteral("Downloading…"), JobMonitorState::inProgress);
            auto content = lfs::smudge(gitModule, *pointer, monitor);
            if (!content.ok())
                return content.error();
            // The hidden file still holds the pointer text; it is not renamed but removed when
            // `part` goes out of scope.
            return writeFile(destination, content.value());
        }
    }
    return part.replaceDestination();
}

} // namespace krel::git::blob
