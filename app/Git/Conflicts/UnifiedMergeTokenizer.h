#pragma once

#include "Git/Conflicts/MergeToken.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace krel {

// Cuts git's combined diff of an unmerged file into classified lines. Content lines count only
// after the first "@@@" hunk header; conflict markers count everywhere.
class UnifiedMergeTokenizer {
public:
    // Nothing when a marker or content line cannot be read; an empty list for an empty input.
    std::optional<QList<MergeToken>> tokenize(const QString& input) const;

    static bool isContextLine(QStringView line);
    static std::optional<ContextType> contextType(QChar column);
};

} // namespace krel
