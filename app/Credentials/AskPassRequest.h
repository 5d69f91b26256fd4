#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace krel {

// What git's or ssh's prompt asks for.
struct AskPassRequest {
    enum class Kind {
        repositoryUsername, // url
        internetPassword,   // username, url
        sshPassphrase,      // keyPath
        genericPassword,
        hostKeyConfirmation, // ssh asks whether to trust an unknown or changed host key
    };
    Kind kind = Kind::genericPassword;
    QUrl url;
    QString username;
    QString keyPath;

    // The helper's arguments, its own path first.
    static AskPassRequest parse(const QStringList& arguments);
    // A URL quoted in a prompt, its user information encoded so that an e-mail address as user
    // name survives; nothing without scheme or host.
    static std::optional<QUrl> parseUrl(const QString& text);
    static bool isHostKeyQuestion(const QString& argument);

    friend bool operator==(const AskPassRequest&, const AskPassRequest&) = default;
};

} // namespace krel
