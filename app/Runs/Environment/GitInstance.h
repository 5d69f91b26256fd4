#pragma once

#include "platform/GitInstanceType.h"

#include <QString>

#include <optional>

namespace krel {

// Which git runs: a custom path, the one installed beside the application (else the system's),
// the system's, or Homebrew's.
class GitInstance {
public:
    enum class Type { custom, local, system, brew };

    static GitInstance custom(QString path) { return GitInstance(Type::custom, std::move(path)); }
    static GitInstance local() { return GitInstance(Type::local); }
    static GitInstance system() { return GitInstance(Type::system); }
    static GitInstance brew() { return GitInstance(Type::brew); }
    // The git a stored preference names.
    static GitInstance of(const GitInstanceType& instance);

    Type type() const { return type_; }
    QString executablePath() const;
    // GIT_EXEC_PATH: the libexec/git-core beside the resolved executable; none for system.
    std::optional<QString> gitExecPath() const;
    bool isValid() const;

    bool operator==(const GitInstance& other) const = default;

    // The git installed beside the application, else the system's.
    static QString internalGitPath();

private:
    explicit GitInstance(Type type, QString path = {}) : type_(type), path_(std::move(path)) {}
    Type type_;
    QString path_;
};

} // namespace krel
