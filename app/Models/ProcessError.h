#pragma once

#include <QString>

namespace krel {

// The failure of a run of a named program or of the core library's process runner; `canceled`
// is a run stopped on the user's request.
struct ProcessError {
    enum class Kind { btError, generic, launchPathIsNotExecutable, workingDirectoryNotExists, unknownError, decodeError, canceled };

    Kind kind;
    QString text; // btError, generic: the message; launchPath…: the path; workingDirectory…: the directory
    int status = 0;
    QString stdoutText;
    QString stderrText;

    static ProcessError of(Kind kind, QString text = {}) { return {kind, std::move(text), 0, {}, {}}; }
    static ProcessError unknownError(int status, QString stdoutText, QString stderrText)
    {
        return {Kind::unknownError, {}, status, std::move(stdoutText), std::move(stderrText)};
    }
};

} // namespace krel
