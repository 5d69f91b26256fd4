/*
 * Puts a changed file's path on the clipboard, either as git gives it or joined to the tab's work
 * tree; without a repository the full path copies nothing.
 */
#include "Commands/Files/CopyFilePath.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"

#include <QDir>

namespace krel::CopyFilePath {

void copyPath(const ChangedFile& file)
{
    CommandSupport::copyText(file.path());
}

void copyFullPath(SheetHost& host, const ChangedFile& file)
{
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        CommandSupport::copyText(QDir(document->gitModule()->workTree()).filePath(file.path()));
}

} // namespace krel::CopyFilePath
