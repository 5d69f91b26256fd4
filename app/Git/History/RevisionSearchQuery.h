#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace krel {

// A search request of the revision list's search tab.
struct RevisionSearchQuery {
    enum class Type { message, author, diffContent, diffPath };
    enum class Scope { repository, currentBranch };

    Type type = Type::message;
    Scope scope = Scope::repository;
    QString searchString;

    // Objects with exactly "type", "scope" and "searchString".
    static QJsonArray encodeList(const QList<RevisionSearchQuery>& queries);
    // Elements that are not a well-formed query are dropped.
    static QList<RevisionSearchQuery> decodeList(const QJsonArray& array);

    friend bool operator==(const RevisionSearchQuery&, const RevisionSearchQuery&) = default;
};

} // namespace krel
