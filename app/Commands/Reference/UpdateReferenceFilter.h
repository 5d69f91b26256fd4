#pragma once

#include "Git/Refs/ReferenceFilterState.h"

#include <QString>
#include <QStringList>

namespace krel {
struct RepositoryData;

class RepositoryController;

// Shows only some references' history, or hides some: a local branch goes with its upstream,
// a folder of local branches with the same folder on every remote. `exclusive` drops every
// other filter and hidden entry. Saved with the repository's settings.
class UpdateReferenceFilter {
public:
    void execute(RepositoryController* controller, ReferenceFilterState state, const QString& fullReference,
                 bool exclusive) const;

    // The full names a request for `fullReference` concerns.
    static QStringList namesConcerned(const RepositoryData& data, const QString& fullReference);
};

} // namespace krel
