/*
 * Turns the arguments of an askpass call into one typed request by matching the wording of git's
 * and ssh's prompts. parse takes the arguments in order and stops at the first that is a host key
 * question or that classify recognises; an empty result from classify sends it on to the next.
 * URLs quoted in credential prompts pass through parseUrl, which encodes the user information
 * before QUrl parses it strictly. Text that no pattern recognises ends as a genericPassword
 * request.
 */
#include "Credentials/AskPassRequest.h"

#include "platform/Log.h"

#include <QRegularExpression>

namespace krel {

namespace {

const QRegularExpression& credentialPromptRegex()
{
    static const QRegularExpression regex(QStringLiteral("(\\S+)\\s+for\\s+['\"]([^'\"]+)['\"](:\\s*)?"));
    return regex;
}

const QRegularExpression& passphrasePromptRegex()
{
    static const QRegularExpression regex(QStringLiteral("Enter\\s+passphrase\\s*for\\s*key\\s*['\"]([^'\"]+)['\"]\\:\\s*"));
    return regex;
}

const QRegularExpression& askPasswordRegex()
{
    static const QRegularExpression regex(QStringLiteral("(\\S+)'s\\s+password:\\s*"));
    return regex;
}

const QRegularExpression& legacyPasswordRegex()
{
    static const QRegularExpression regex(QStringLiteral("^([\\w?!-.]+)@(.+?)'s password: $"));
    return regex;
}

// RFC 3986's unreserved characters and sub-delimiters stay; "%" and ":" are encoded too.
QString encodeUserInfoPart(const QString& text)
{
    // UTF-8 first, so "é" becomes "%C3%A9"; "@" is not in the kept set and becomes "%40". The
    // result is pure ASCII, which makes fromLatin1 lossless.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$&'()*+,;="));
}

QString argumentList(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(u'"' + argument + u'"');
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

AskPassRequest internetPassword(const QString& username, const QUrl& url)
{
    return {AskPassRequest::Kind::internetPassword, url, username, {}};
}

// Nothing: go on with the next argument; a request ends the search.
std::optional<AskPassRequest> classify(const QString& argument)
{
    if (const auto match = credentialPromptRegex().match(argument); match.hasMatch()) {
        logVerbose(QStringLiteral("Querying for basic credentials"));
        if (!match.hasCaptured(1) || !match.hasCaptured(2)) {
            logError("Unable to parse: '" + argument + "'");
            return AskPassRequest{};
        }
        const QString kind = match.captured(1).toLower();
        const QString urlText = match.captured(2).replace(QStringLiteral("%40"), QStringLiteral("@"));
        const std::optional<QUrl> url = AskPassRequest::parseUrl(urlText);
        if (!url) {
            logError("Unable to parse url: '" + urlText + "'");
            // The default request, not nullopt: the search ends and the user is asked for a plain
            // password, with no keychain lookup.
            return AskPassRequest{};
        }
        if (kind == QLatin1String("username"))
            return AskPassRequest{AskPassRequest::Kind::repositoryUsername, *url, {}, {}};
        const QString username = url->userName(QUrl::FullyDecoded);
        if (kind == QLatin1String("password") && !username.isEmpty())
            return internetPassword(username, *url);
        return std::nullopt;
    }
    if (const auto match = passphrasePromptRegex().match(argument); match.hasMatch())
        return AskPassRequest{AskPassRequest::Kind::sshPassphrase, {}, {}, match.captured(1)};
    if (const auto match = askPasswordRegex().match(argument); match.hasMatch()) {
        const QUrl url(QStringLiteral("ssh://") + match.captured(1), QUrl::StrictMode);
        if (url.isValid() && !url.userName().isEmpty())
            return internetPassword(url.userName(QUrl::FullyDecoded), url);
        return std::nullopt;
    }
    if (const auto match = legacyPasswordRegex().match(argument); match.hasMatch()) {
        const QUrl url(match.captured(2), QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        logWarning(QStringLiteral("Legacy! Should never be executed because of askPasswordRegex"));
        return internetPassword(match.captured(1), url);
    }
    return std::nullopt;
}

} // namespace

bool AskPassRequest::isHostKeyQuestion(const QString& argument)
{
    // The closing question is required in both cases, so a mere notice that a key differs is not
    // taken for a prompt.
    return (argument.startsWith(QLatin1String("The authenticity of host")) ||
            argument.contains(QLatin1String("differs from the key for the IP address"))) &&
           argument.contains(QLatin1String("Are you sure you want to continue connecting"));
}

AskPassRequest AskPassRequest::parse(const QStringList& arguments)
{
    logVerbose("AskPass arguments: '" + argumentList(arguments) + "'");
    for (const QString& argument : arguments) {
        if (isHostKeyQuestion(argument))
            return AskPassRequest{Kind::hostKeyConfirmation, {}, {}, {}};
        if (auto request = classify(argument))
            return *request;
    }
    return {};
}

std::optional<QUrl> AskPassRequest::parseUrl(const QString& text)
{
    logVerbose("Parsing url '" + text + "'");
    QString resulting = text;
    const qsizetype colon = text.indexOf(u':');
    const qsizetype authority = colon + 3;
    // The last "@" ends the user information, so one inside an e-mail address stays part of the
    // name. With no colon, or fewer than two characters after it, the -1 is below authority and
    // the text stays as it is.
    const qsizetype at = colon < 0 || text.size() - colon - 1 < 2 || authority > text.size()
                             ? -1
                             : text.lastIndexOf(u'@');
    if (at < authority) {
        logDebug(QStringLiteral("Url doesn't contain credentials"));
    } else {
        logDebug(QStringLiteral("Url contains credentials"));
        const QString userInfo = text.mid(authority, at - authority);
        const qsizetype separator = userInfo.indexOf(u':');
        QString encoded;
        if (separator >= 0) {
            logDebug(QStringLiteral("Url contains username and password"));
            // Split at the first colon, so a password may hold more of them: "joe:a:b" becomes
            // "joe:a%3Ab".
            encoded = encodeUserInfoPart(userInfo.left(separator)) + u':' + encodeUserInfoPart(userInfo.mid(separator + 1));
        } else {
            logDebug(QStringLiteral("Url contains username only"));
            encoded = encodeUserInfoPart(userInfo);
        }
        resulting = text.left(authority) + encoded + text.mid(at);
    }
    const QUrl url(resulting, QUrl::StrictMode);
    // QUrl also accepts relative references such as "host/path" as valid, so scheme and host are
    // tested separately.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        logError("Cannot parse '" + resulting + "'");
        return std::nullopt;
    }
    logVerbose("Successfully parsed url: '" + url.toString() + "'");
    return url;
}

} // namespace krel
