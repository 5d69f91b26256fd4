#pragma once

class QWidget;

namespace krel {

class RepositoryDocument;

// Has a screen reader say which branches, tags, remote branches and worktrees were made or
// removed, once the document's next data shows them, on `speaker`'s window. Every command that
// changes them ends in a refresh, which calls this.
void sayReferenceChanges(RepositoryDocument& document, QWidget* speaker);

} // namespace krel
