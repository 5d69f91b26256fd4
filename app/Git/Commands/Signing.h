#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The options before the subcommand that make git sign through our gpg wrapper; none when the
// repository has no signing key (an empty key still signs, with gpg's default key).
QStringList gpgProgramArguments(const std::optional<QString>& signingKey);
