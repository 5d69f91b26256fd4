/*
 * Sets, moves or removes references in two saved lists, one of references to show and one of
 * references to hide. execute has namesConcerned widen the request to the related names, takes
 * these out of both lists through rebuilt, then adds them to one list at most. A name just set is
 * therefore never in both, and a state that is neither Filter nor Hide only takes it out. The
 * settings are saved before the refresh is asked for.
 */
#include "Commands/Reference/UpdateReferenceFilter.h"

#include "Commands/CommandSupport.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/RepositorySettings.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Log.h"

namespace krel::UpdateReferenceFilter {

namespace {

const QString localPrefix = QStringLiteral("refs/heads/");

// Drops the names being set and entries of references that are gone; a folder entry stays
// while some reference lies in it.
QStringList rebuilt(const QStringList& entries, const QStringList& names, const RepositoryReferences& references)
{
    QStringList kept;
    for (const QString& entry : entries) {
        // Dropping the names here keeps a repeated request from adding them twice, and lets a
        // hidden reference move to the filter.
        if (names.contains(entry))
            continue;
        const bool isFolder = entry.endsWith(u'/');
        const bool exists = std::any_of(references.items().begin(), references.items().end(), [&](const ReferencePtr& reference) {
            // The folder entry refs/heads/feature/ stays while refs/heads/feature/login exists; an
            // entry without the final slash needs an exact match.
            return isFolder ? reference->fullReference().startsWith(entry) : reference->fullReference() == entry;
        });
        if (exists)
            kept << entry;
    }
    return kept;
}

} // namespace

QStringList namesConcerned(const RepositoryData& data, const QString& fullReference)
{
    // The final slash marks a folder. With the remotes origin and fork, refs/heads/feature/ gives
    // itself, refs/remotes/origin/feature/ and refs/remotes/fork/feature/. Whether a remote has
    // such a folder is not checked here.
    if (fullReference.startsWith(localPrefix) && fullReference.endsWith(u'/')) {
        QStringList names{fullReference};
        for (const auto& remote : data.remotes)
            names << "refs/remotes/" + remote->name() + u'/' + fullReference.mid(localPrefix.size());
        return names;
    }
    if (data.references) {
        for (const auto& branch : data.references->localBranches()) {
            if (branch->fullReference() == fullReference && branch->upstreamFullReference())
                return {fullReference, *branch->upstreamFullReference()};
        }
    }
    // A tag, a remote branch, a local branch without an upstream, or any single name while no
    // references are loaded, concerns only itself.
    return {fullReference};
}

void execute(SheetHost& host, ReferenceFilterState state,
                                    const QString& fullReference, bool exclusive)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !document->repositoryData()
        || !document->repositoryData()->references)
        return;
    // Refused before the settings are touched: further down, these states would match neither list
    // and so would just remove the entries.
    if (state == ReferenceFilterState::InheritedFilter || state == ReferenceFilterState::InheritedHide) {
        logError(QStringLiteral("Can not reach here. Inherited filter can not be set manually"));
        return;
    }
    const RepositoryData& data = *document->repositoryData();
    const QStringList names = namesConcerned(data, fullReference);
    GitModule& module = *document->gitModule();
    module.settings().modify([&](RepositorySettings::Values& values) {
        // With `exclusive`, both lists start empty: filtering on main, which tracks origin/main,
        // leaves those two full names in the filter and nothing hidden.
        QStringList filter = exclusive ? QStringList() : rebuilt(values.filterReferences, names, *data.references);
        QStringList hidden = exclusive ? QStringList() : rebuilt(values.hiddenReferences, names, *data.references);
        if (state == ReferenceFilterState::Filter)
            filter << names;
        else if (state == ReferenceFilterState::Hide)
            hidden << names;
        values.filterReferences = filter;
        values.hiddenReferences = hidden;
    });
    RepositorySettings::save(module);
    CommandSupport::refresh(host, Subdomain::referenceSettings, RefreshSelection::keep(), true);
}

} // namespace krel::UpdateReferenceFilter
