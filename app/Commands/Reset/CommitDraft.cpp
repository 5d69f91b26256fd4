/*
 * Empties the commit message in the window's editor and the draft saved for its module, as two
 * separate steps that callers combine as needed.
 */
#include "Commands/Reset/CommitDraft.h"

#include "Commands/CommandSupport.h"
#include "Git/Repository/DraftSaves.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

using namespace krel;

namespace krel::CommitDraft {

void clearEditor(SheetHost& host)
{
    host.clearCommitEditor();
}

void clearSavedDraft(SheetHost& host)
{
    if (const RepositoryDocument* document = host.repositoryDocument())
        DraftSaves::keepMessage(document->gitModule(), QString());
}

} // namespace krel::CommitDraft
