#pragma once

namespace krel {

class RepositoryDocument;

// Turns the reference filter off: empties the repository's filter list, saves its settings and
// refreshes the references, whose next delivery shows the whole history again.
namespace ClearReferenceFilter {

void execute(RepositoryDocument& document);

} // namespace ClearReferenceFilter

} // namespace krel
