#pragma once

#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

// Whether a passphrase opens a private key.
class ValidateSshKeyShellCommand {
public:
    enum class Result { success, incorrectPassphrase };

    // A wrong passphrase is a result; a file that is no key, or a missing ssh-keygen, a failure.
    static krel::GitResult<Result> execute(const QString& keyPath, const std::optional<QString>& passphrase);
};
