#pragma once

#include <QString>

namespace krel {

// Replaces credentials in URLs ("https://user:token@host") and well-known token forms with
// "***", so that log lines, job output and error texts never carry a secret.
QString redactSecrets(const QString& text);

} // namespace krel
