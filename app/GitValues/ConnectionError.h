#pragma once

#include <QString>

#include <memory>

namespace krel {

// An authentication or missing-repository failure recognised in git's error output.
class ConnectionError {
public:
    enum class Kind { generic, gitHubConnectionError };

    ConnectionError(QString errorString, Kind kind) : errorString(std::move(errorString)), kind(kind) {}

    // The classification of the whole output, or nothing when it is not a connection failure.
    static std::shared_ptr<const ConnectionError> from(const QString& output);
    // The server turned down a password, token or key. A remote that is only missing (a folder
    // gone, a wrong path) asked for none, and advice about them cannot help.
    bool credentialsRefused() const;

    const QString errorString;
    const Kind kind;
};

} // namespace krel
