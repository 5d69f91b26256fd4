/*
 * Reads one stored version of a file through `git cat-file`, and saves it to disk. A blob short
 * enough to be an LFS pointer is tried as one, and if it parses, the smudge run's content takes
 * its place. The destination is touched last, so an error in either git run leaves it as it was.
 */
#include "Git/Commands/Blob/SaveFileVersionGitCommand.h"

#include "Git/Commands/Lfs/LfsTransferGitCommands.h"
#include "Git/Commands/ModuleRun.h"
#include "Git/Patch/LfsPointer.h"

#include <QSaveFile>

using krel::GitResult;
using krel::ResultError;

namespace {

// Pointer files are small; anything larger is content.
constexpr qsizetype maximumPointerSize = 1024;

GitResult<std::monostate> writeFile(const QString& destination, const QByteArray& bytes)
{
    QSaveFile file(destination);
    // The chain stops at the first failure: a short write is never committed, and QSaveFile then
    // drops its temporary file. Empty bytes pass, since 0 equals 0, and give an empty file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ResultError(ResultError::Kind::generic, "Cannot save '" + destination + "': " + file.errorString());
    return std::monostate{};
}

} // namespace

GitResult<std::monostate> SaveFileVersionGitCommand::execute(const GitModule& gitModule, const QString& revision,
                                                            const QString& path, const QString& destination,
                                                            const std::shared_ptr<krel::JobMonitor>& monitor)
{
    auto response = runInModule(gitModule,
                                {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral("--end-of-options"),
                                 revision + u':' + path},
                                // Without a monitor the runner collects the bytes whole instead of
                                // line by line: a blob is no text, and reading it takes no long.
                                {.out = krel::StreamOutput::bytes(), .silent = true});
    if (!response.ok())
        return response.error();
    QByteArray bytes = std::move(response.value().stdoutData);
    // 1024 bytes are still tried as a pointer, 1025 are not. The UTF-8 decoding serves the parse
    // alone; `bytes` itself stays undecoded.
    if (bytes.size() <= maximumPointerSize) {
        if (const auto pointer = LfsPointer::parse(QString::fromUtf8(bytes))) {
            monitor->update(0, QStringLiteral("Downloading…"), krel::JobMonitorState::inProgress);
            auto content = LfsSmudgeGitCommand::execute(gitModule, *pointer, monitor);
            if (!content.ok())
                return content.error();
            bytes = std::move(content.value());
        }
    }
    return writeFile(destination, bytes);
}
