#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace krel::git {

// A commit format for git log and show whose fields each end with a NUL. No name, e-mail, message
// or path can hold one, so every field reads as it is, whatever text of the repository it carries.
class CommitFields {
public:
    explicit CommitFields(QStringList placeholders);

    // "%H%x00%aN%x00…%x00", for "--pretty=format:".
    QString format() const;
    QString prettyArgument() const { return QStringLiteral("--pretty=format:") + format(); }
    qsizetype count() const { return count_; }

    // The next record's fields from `position` on, which is left just past its last NUL; nothing
    // when fewer fields remain. The line feed or NUL git puts between records is skipped.
    std::optional<QStringList> take(QStringView text, qsizetype& position) const;
    // Every record of `text`; nothing when any is cut short.
    std::optional<QList<QStringList>> records(QStringView text) const;

private:
    QStringList placeholders_;
    qsizetype count_;
};

} // namespace krel::git
