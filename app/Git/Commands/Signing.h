#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {
class GitModule;

// The options before the subcommand that make git sign through our gpg wrapper; none when the
// repository has no signing key (an empty key still signs, with gpg's default key).
QStringList gpgProgramArguments(const std::optional<QString>& signingKey);

// `subcommand` with its `options` for a command that signs the commits it makes when the
// repository has a signing key: the wrapper before it, "--gpg-sign=<key>" after the options.
QStringList signingCommand(GitModule& gitModule, const QString& subcommand, const QStringList& options);

// "-m <n>": the mainline parent of a merge commit to pick or revert.
QStringList mainlineOption(std::optional<int> parent);

} // namespace krel
