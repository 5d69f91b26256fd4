#pragma once

#include "Git/Refs/ReferenceFilterState.h"

#include <QString>
#include <QStringList>

namespace krel {
struct RepositoryData;

class SheetHost;

// Shows only some references' history, or hides some: a local branch goes with its upstream,
// a folder of local branches with the same folder on every remote. `exclusive` drops every
// other filter and hidden entry. Saved with the repository's settings.
namespace UpdateReferenceFilter {

void execute(SheetHost& host, ReferenceFilterState state, const QString& fullReference,
             bool exclusive);

// The full names a request for `fullReference` concerns.
QStringList namesConcerned(const RepositoryData& data, const QString& fullReference);

} // namespace UpdateReferenceFilter

} // namespace krel
