#include "Jobs/CredentialRedactor.h"

#include <QRegularExpression>

namespace krel {

QString CredentialRedactor::redact(const QString& text)
{
    if (!text.contains(QLatin1String("://")))
        return text;
    // A password after the user name, or a bare token as the user of an http(s) URL.
    static const QRegularExpression password(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*):[^/\s@]*@)"));
    static const QRegularExpression token(QStringLiteral(R"((https?://)[^/\s:@]+@)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(password, QStringLiteral("\\1:***@"));
    out.replace(token, QStringLiteral("\\1***@"));
    return out;
}

} // namespace krel
