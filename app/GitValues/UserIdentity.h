#pragma once

#include <QRegularExpression>
#include <QString>

namespace krel {

// An author's or committer's identity; compared exactly, e-mail case included.
struct UserIdentity {
    QString name;
    QString email;

    friend bool operator==(const UserIdentity&, const UserIdentity&) = default;
};

// Whether git keeps an e-mail as typed: it silently drops angle brackets and line breaks from
// one. Any other address is the user's to choose, and git keeps it.
inline bool isEmailGitKeeps(const QString& email)
{
    static const QRegularExpression dropped(QStringLiteral("[<>\\r\\n]"));
    return !dropped.match(email).hasMatch();
}

} // namespace krel
