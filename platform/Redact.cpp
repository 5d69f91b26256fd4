#include "platform/Redact.h"

#include <QRegularExpression>

namespace krel {

QString redactSecrets(const QString& text)
{
    // Cheap pre-check: most lines carry nothing to redact.
    if (!text.contains(u'@') && !text.contains(u'_') && !text.contains(u'-') && !text.contains(u'=')
        && !text.contains(QLatin1String("uthorization"), Qt::CaseInsensitive))
        return text;

    // Never destroyed: threads still log while the program exits, after static destructors ran.
    static const QRegularExpression& userInfo =
        *new QRegularExpression(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^/\s@]+@)"));
    static const QRegularExpression& authHeader = *new QRegularExpression(
        QStringLiteral(R"((authorization:\s*(?:bearer|token|basic)?\s*)\S+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression& queryToken = *new QRegularExpression(
        QStringLiteral(R"(([?&](?:access_token|private_token|token|password)=)[^&\s#]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression& knownTokens = *new QRegularExpression(
        QStringLiteral(R"(\b(?:gh[pousr]_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,}|glpat-[A-Za-z0-9_\-]{20,})\b)"));

    QString result = text;
    result.replace(userInfo, QStringLiteral("\\1***@"));
    result.replace(authHeader, QStringLiteral("\\1***"));
    result.replace(queryToken, QStringLiteral("\\1***"));
    result.replace(knownTokens, QStringLiteral("***"));
    return result;
}

} // namespace krel
