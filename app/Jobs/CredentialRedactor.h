#pragma once

#include <QString>

namespace krel {

// Hides the credentials of URLs (https://user:token@host) before text reaches a log, the job
// output or an error text.
class CredentialRedactor {
public:
    static QString redact(const QString& text);
};

} // namespace krel
