#include "Commands/Files/ResetFileToStateAtRevision.h"

#include "Commands/CommandSupport.h"
#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Confirmation.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QObject>

namespace krel::ResetFileToStateAtRevision {

namespace {

// Names the commit: the question may come from a window of its own, away from the list.
QString resetQuestion(const QString& revision, size_t count)
{
    const bool before = revision.endsWith(u'~');
    const QString commit = QStringLiteral("commit \u201c%1\u201d").arg(revision.left(7));
    if (count == 1)
        return before ? QStringLiteral("Do you want to reset the file to the state it was before %1?").arg(commit)
                      : QStringLiteral("Do you want to reset the file to the state it is at %1?").arg(commit);
    const QString files = "Do you want to reset " + QString::number(count) + " files to the state ";
    return files + (before ? QStringLiteral("they were before %1?") : QStringLiteral("they are at %1?")).arg(commit);
}

// Names the file, so that the user sees what is lost before saying yes.
QString lossText(const std::vector<ChangedFile>& files)
{
    if (files.size() == 1)
        return QObject::tr("The current changes to \u201c%1\u201d will be discarded.").arg(files.front().path());
    return QObject::tr("The current changes will be discarded.");
}

} // namespace

void execute(SheetHost& host, const std::vector<ChangedFile>& files, const QString& revision)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || files.empty())
        return;
    const WeakSheetHost target(host);
    // The repository asked about, whatever the tab shows once the user answers.
    const GitModulePtr module = document->gitModule();
    Confirmation::ask(
        host.sheetParent(), QStringLiteral("resetFilesAlert"), resetQuestion(revision, files.size()),
        lossText(files), files.size() == 1 ? QObject::tr("Reset File") : QObject::tr("Reset Files"),
        [target, module, files, revision] {
            SheetHost* host = target.get();
            if (!host)
                return;
            CommandSupport::runGitInOrder(
                *host, [module, files, revision] { return git::revisions::resetFiles(*module, files, revision); },
                Subdomain::all, CommandSupport::dataFirstWhileListShown(*host));
        });
}

} // namespace krel::ResetFileToStateAtRevision
