/*
 * Checks at each access that the tab still lives and still shows the document it was taken with.
 */
#include "Sheets/Tabs/WeakSheetHost.h"

#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel {

WeakSheetHost::WeakSheetHost(SheetHost& host)
    : host_(&host)
    , alive_(dynamic_cast<QObject*>(&host))
    , document_(host.repositoryDocument())
    , hadDocument_(document_ != nullptr)
{
}

SheetHost* WeakSheetHost::get() const
{
    if (!alive_)
        return nullptr;
    // A deleted document leaves document_ null too, so hadDocument_ tells that case from a tab
    // that had none when taken.
    if (hadDocument_ && (!document_ || host_->repositoryDocument() != document_))
        return nullptr;
    return host_;
}

} // namespace krel
