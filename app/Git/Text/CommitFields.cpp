/*
 * Builds a NUL-ended commit format and cuts git's output back into records of as many fields as
 * the format has placeholders.
 */
#include "Git/Text/CommitFields.h"

namespace krel::git {

namespace {

// What git puts between records; a record's first field is never empty, so none is lost.
qsizetype pastSeparators(QStringView text, qsizetype at)
{
    while (at < text.size() && (text[at] == u'\n' || text[at] == u'\0'))
        ++at;
    return at;
}

} // namespace

// The count is read from the member after the move, so placeholders_ must stay declared before
// count_.
CommitFields::CommitFields(QStringList placeholders) : placeholders_(std::move(placeholders)), count_(placeholders_.size())
{
}

QString CommitFields::format() const { return placeholders_.join(QStringLiteral("%x00")) + QStringLiteral("%x00"); }

std::optional<QStringList> CommitFields::take(QStringView text, qsizetype& position) const
{
    // Separators are skipped only before the first field: with three placeholders, "a", NUL, NUL,
    // "b", NUL gives "a", an empty field and "b".
    qsizetype at = pastSeparators(text, position);
    QStringList fields;
    fields.reserve(count_);
    while (fields.size() < count_) {
        const qsizetype end = text.indexOf(QChar(u'\0'), at);
        if (end < 0)
            return std::nullopt;
        fields.append(text.sliced(at, end - at).toString());
        at = end + 1;
    }
    // Moved only once the record is whole, so a failed take leaves the caller's position alone.
    position = at;
    return fields;
}

std::optional<QList<QStringList>> CommitFields::records(QStringView text) const
{
    QList<QStringList> all;
    qsizetype position = 0;
    while ((position = pastSeparators(text, position)) < text.size()) {
        auto fields = take(text, position);
        if (!fields)
            return std::nullopt;
        all.append(std::move(*fields));
    }
    return all;
}

} // namespace krel::git
