#pragma once

#include "GitValues/Revision.h"

#include <QString>

#include <vector>

namespace krel {

// The clipboard texts of the revision list's copy commands.
class RevisionCopy {
public:
    // The full ids, one a line.
    static QString shaText(const std::vector<krel::RevisionPtr>& revisions);
    // One line a commit: the seven-digit id, " - " and the message.
    static QString infoText(const std::vector<krel::RevisionPtr>& revisions);
    static void toClipboard(const QString& text);
};

} // namespace krel
