#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace krel {

// The texts the askpass helper and the application exchange: a request, answered by one of the
// three responses.
namespace AskPassMessages {

inline const QString usernameResponse = QStringLiteral("askPasswdResponse_Username");
inline const QString passwordResponse = QStringLiteral("askPasswdResponse_Password");
inline const QString cancelResponse = QStringLiteral("askPasswdResponse_Cancel");

} // namespace AskPassMessages

struct AskPassRequestArgs {
    qint64 krelProcessId = 0;
    qint64 askPassProcessId = 0;
    bool noPrompt = false;
    QStringList arguments; // the helper's path first
    QString runId;              // the git run that asks; empty when unknown
    qint64 askingProcessId = 0; // git or ssh, the helper's parent
};

// Nothing when the text is not a request: not JSON, not an object, or a key missing or mistyped.
std::optional<AskPassRequestArgs> parseAskPassRequest(const QString& text);
// Compact JSON; nothing when it cannot be written as UTF-8.
std::optional<QString> makeAskPassResponse(qint64 krelProcessId, qint64 askPassProcessId, const QString& value);

} // namespace krel
