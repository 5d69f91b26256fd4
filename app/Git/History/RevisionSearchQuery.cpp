/*
 * Converts search queries to JSON and back, writing enum values as names. Both directions share
 * the two name tables: encoding indexes them by enum value, and decoding searches them and takes
 * the position found as the value.
 */
#include "Git/History/RevisionSearchQuery.h"

#include <QJsonObject>

#include <optional>

namespace krel {

namespace {

// The order must follow the enumerators of Type: diffContent has value 2 and is written as entry
// 2. After an entry is renamed, decodeList drops queries written with the old name.
const char* const typeNames[] = {"message", "author", "diffContent", "diffPath"};
const char* const scopeNames[] = {"repository", "currentBranch"};

template <class E, size_t N>
std::optional<E> fromName(const QJsonValue& value, const char* const (&names)[N])
{
    if (!value.isString())
        return std::nullopt;
    for (size_t i = 0; i < N; ++i)
        if (value.toString() == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

} // namespace

QJsonArray RevisionSearchQuery::encodeList(const QList<RevisionSearchQuery>& queries)
{
    QJsonArray out;
    for (const auto& query : queries)
        out.append(QJsonObject{{"type", typeNames[int(query.type)]},
                               {"scope", scopeNames[int(query.scope)]},
                               {"searchString", query.searchString}});
    return out;
}

QList<RevisionSearchQuery> RevisionSearchQuery::decodeList(const QJsonArray& array)
{
    QList<RevisionSearchQuery> out;
    for (const auto& element : array) {
        const QJsonObject object = element.toObject();
        const auto type = fromName<Type>(object.value("type"), typeNames);
        const auto scope = fromName<Scope>(object.value("scope"), scopeNames);
        const QJsonValue text = object.value("searchString");
        // toObject gives an empty object for other kinds of element, so the lookups above simply
        // find nothing. An empty search string is kept.
        if (element.isObject() && type && scope && text.isString())
            out.append({*type, *scope, text.toString()});
    }
    return out;
}

} // namespace krel
