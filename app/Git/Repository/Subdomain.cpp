/*
 * Spells a set of subdomain bits as dotted names for logs, using a group's name in place of its
 * parts when the whole group is set.
 */
#include "Git/Repository/Subdomain.h"

using namespace krel;

QString Subdomain::debugDescription() const
{
    // Needs an equality test, because contains(none) is true for any value.
    if (rawValue == none)
        return QStringLiteral(".none");
    if (rawValue == all)
        return QStringLiteral(".all");
    QString out;
    if (contains(repositoryStatus))
        out += ".repositoryStatus";
    else if (contains(changedFiles))
        out += ".changedFiles";
    // Covers each bit the rest of the method names, so nothing is left to add.
    if (contains(repositoryData))
        return out + ".repositoryData";
    static const std::pair<int64_t, const char*> parts[] = {
        {head, ".head"},
        {remotes, ".remotes"},
        {revisions, ".revisions"},
        {stashes, ".stashes"},
        {submodules, ".submodules"},
        {worktrees, ".worktrees"},
        {gitFlowSettings, ".gitFlowSettings"},
        {bugTrackerSettings, ".bugTrackerSettings"},
        {customCommands, ".customCommands"},
        {referenceSettings, ".referenceSettings"},
        {gitLfsInitialized, ".gitLfsInitialized"},
    };
    for (const auto& [bit, name] : parts)
        if (contains(bit))
            out += name;
    // Tested before its parts: 0x1c04 gives ".revisions.references", while 0x0c04 falls through
    // and gives ".revisions.branches".
    if (contains(references))
        return out + ".references";
    if (contains(branches)) {
        out += ".branches";
    } else {
        if (contains(localBranches))
            out += ".localBranches";
        if (contains(remoteBranches))
            out += ".remoteBranches";
    }
    if (contains(tags))
        out += ".tags";
    return out;
}
