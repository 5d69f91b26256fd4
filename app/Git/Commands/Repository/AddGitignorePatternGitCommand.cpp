/*
 * Appends a pattern to the top-level .gitignore by reading the whole file, extending it in memory
 * and writing it back. Nothing is written unless an existing file could be opened first.
 */
#include "Git/Commands/Repository/AddGitignorePatternGitCommand.h"

#include "Git/Commands/AtomicFile.h"
#include "Git/Repository/GitModule.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>

using namespace krel;

using krel::ResultError;

krel::GitResult<std::monostate> AddGitignorePatternGitCommand::execute(const GitModule& gitModule,
                                                                       const QString& pattern)
{
    const QString location = QDir(gitModule.path()).filePath(QStringLiteral(".gitignore"));
    // Kept as bytes, so lines in another encoding come through unchanged.
    QByteArray text;
    QFile existing(location);
    // A missing file is no error: the text stays empty and the write below creates the file.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            logError("Cannot read '" + location + "': " + existing.errorString());
            return ResultError::unknownException(existing.errorString());
        }
        text = existing.readAll();
        existing.close();
    }
    // Without this break the pattern would join an unterminated last line: `*.o` and `build/`
    // would become `*.obuild/`.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    text += pattern.toUtf8() + '\n';

    QString error;
    if (!writeFileAtomically(location, text, &error)) {
        logError("Cannot write '" + location + "': " + error);
        return ResultError::unknownException(error);
    }
    return std::monostate();
}
