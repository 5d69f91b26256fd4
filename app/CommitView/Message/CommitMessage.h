#pragma once

#include <QString>

namespace krel {

// A commit message as its two fields hold it.
struct CommitMessage {
    QString subject;
    QString description;

    // Split at the first line feed; line feeds around either part are dropped.
    static CommitMessage split(const QString& text);
    // The subject, and after a blank line the description when there is one.
    QString joined() const;
};

} // namespace krel
