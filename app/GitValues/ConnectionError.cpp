/*
 * Recognises failures by fixed English phrases in the output. The factory decides whether there is
 * a connection error at all; the credentials check then searches the stored text again with its
 * own list, ignoring case and the kind.
 */
#include "GitValues/ConnectionError.h"

namespace krel {

std::shared_ptr<const ConnectionError> ConnectionError::from(const QString& output)
{
    // Authentication texts first: an output can hold both kinds.
    for (const char* text : {"make sure you have the correct access rights", "HTTP Basic: Access denied",
                             "Authentication failed"})
        if (output.contains(QLatin1String(text)))
            return std::make_shared<ConnectionError>(output, Kind::generic);
    // Both phrases are required: "Repository not found" from another host does not produce this
    // kind.
    if (output.contains(QLatin1String("remote: Repository not found.")) && output.contains(QLatin1String("github.com")))
        return std::make_shared<ConnectionError>(output, Kind::gitHubConnectionError);
    return nullptr;
}

bool ConnectionError::credentialsRefused() const
{
    // The "correct access rights" hint is left out here, so an error classified by it alone does
    // not count as refused credentials.
    for (const char* text : {"HTTP Basic: Access denied", "Authentication failed", "Permission denied",
                             "could not read Username", "could not read Password", "Invalid username or password"})
        if (errorString.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace krel
