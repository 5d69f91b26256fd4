#pragma once

#include "Models/GitResult.h"
#include "Models/ProcessError.h"
#include "Models/ResultError.h"

#include <QString>

namespace krel {

// The failure of a git run. `canceled` is a run that we stopped on the user's request.
struct GitResponseError {
    enum class Kind {
        errorExitCode,
        processError,
        workingDirectoryNotExists,
        unknownError,
        btError,
        decodeError,
        agreeingToXCodeLicenseRequired,
        canceled,
    };

    Kind kind = Kind::decodeError;
    int status = 0;          // errorExitCode, unknownError
    ProcessError process{ProcessError::Kind::decodeError, {}, 0, {}, {}};  // processError
    QString text;            // workingDirectoryNotExists: the directory; btError: the message
    QString stdoutText;
    QString stderrText;

    static GitResponseError of(Kind kind)
    {
        GitResponseError e;
        e.kind = kind;
        return e;
    }
    static GitResponseError exitCode(int status)
    {
        auto e = of(Kind::errorExitCode);
        e.status = status;
        return e;
    }
    static GitResponseError fromProcess(ProcessError error)
    {
        auto e = of(Kind::processError);
        e.process = std::move(error);
        return e;
    }
    static GitResponseError workingDirectoryNotExists(QString directory)
    {
        auto e = of(Kind::workingDirectoryNotExists);
        e.text = std::move(directory);
        return e;
    }
    static GitResponseError unknownError(int status, QString stdoutText, QString stderrText)
    {
        auto e = of(Kind::unknownError);
        e.status = status;
        e.stdoutText = std::move(stdoutText);
        e.stderrText = std::move(stderrText);
        return e;
    }

    // The error the user sees for a run failure that the command does not handle itself.
    ResultError toResultError() const;
    template <class T>
    GitResult<T> toResultFailure() const
    {
        return toResultError();
    }
};

} // namespace krel
