#pragma once

namespace krel {

class RepositoryController;

// After history moved under the commit view: its message emptied and its amend box unticked,
// and the saved draft forgotten unless git has prepared a merge message.
namespace CommitDraft {

void clearEditor(RepositoryController* controller);
void clearSavedDraft(RepositoryController* controller);

} // namespace CommitDraft

} // namespace krel
