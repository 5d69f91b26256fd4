#pragma once

namespace krel {

class SheetHost;

// After history moved under the commit view: its message emptied and its amend box unticked,
// and the saved draft forgotten unless git has prepared a merge message.
namespace CommitDraft {

void clearEditor(SheetHost& host);
void clearSavedDraft(SheetHost& host);

} // namespace CommitDraft

} // namespace krel
