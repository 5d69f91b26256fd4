#pragma once

#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <variant>

namespace krel {

class GitModule;

// The index entries as they were before a run that changes some of them, so that a failed
// later step can put those paths back as the user had them.
class IndexEntries {
public:
    static GitResult<IndexEntries> read(const GitModule& gitModule);

    // The entries of `paths` set back to what was read; a path that had none leaves the index.
    GitResult<std::monostate> restore(const GitModule& gitModule, const QStringList& paths) const;

private:
    // Path (UTF-8) → its NUL-ended "mode id stage<TAB>path" records, one per stage.
    QHash<QByteArray, QByteArray> records_;
};

} // namespace krel
