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

// Whether an e-mail reads as one address: git would silently drop angle brackets and line breaks
// from it, and without an "@" it reaches no one.
inline bool isPlausibleEmail(const QString& email)
{
    static const QRegularExpression address(QStringLiteral("^[^\\s<>]+@[^\\s<>@]+$"));
    return address.match(email).hasMatch();
}

} // namespace krel
