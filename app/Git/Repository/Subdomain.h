#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>

namespace krel {

// Which parts of a repository's loaded data and working-copy status have gone stale.
struct Subdomain {
    int64_t rawValue = 0;

    static constexpr int64_t head = 0x1;
    static constexpr int64_t remotes = 0x2;
    static constexpr int64_t revisions = 0x4;
    static constexpr int64_t stashes = 0x8;
    static constexpr int64_t submodules = 0x10;
    static constexpr int64_t worktrees = 0x20;
    static constexpr int64_t gitFlowSettings = 0x40;
    static constexpr int64_t bugTrackerSettings = 0x80;
    static constexpr int64_t customCommands = 0x100;
    static constexpr int64_t referenceSettings = 0x200;
    static constexpr int64_t localBranches = 0x400;
    static constexpr int64_t remoteBranches = 0x800;
    static constexpr int64_t tags = 0x1000;
    static constexpr int64_t repositoryStatus = 0x2000;
    static constexpr int64_t changedFiles = 0x4000;
    static constexpr int64_t gitLfsInitialized = 0x8000;

    static constexpr int64_t none = 0;
    static constexpr int64_t branches = 0xc00;
    static constexpr int64_t references = 0x1c00;
    // What the index and the working tree hold: git status and its file list.
    static constexpr int64_t workingCopy = 0x6000;
    // Settings read from files of the checked-out tree, so a checkout changes them.
    static constexpr int64_t checkedOutSettings = 0x180;
    static constexpr int64_t repositoryData = 0x9fff;
    static constexpr int64_t all = -1;

    constexpr Subdomain() = default;
    constexpr Subdomain(int64_t raw) : rawValue(raw) {}
    // A list of parts: Subdomain{Subdomain::head, Subdomain::tags}.
    constexpr Subdomain(std::initializer_list<int64_t> parts)
    {
        for (int64_t part : parts)
            rawValue |= part;
    }

    constexpr bool contains(Subdomain other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool intersects(Subdomain other) const { return (rawValue & other.rawValue) != 0; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr void insert(Subdomain other) { rawValue |= other.rawValue; }
    constexpr void remove(Subdomain other) { rawValue &= ~other.rawValue; }
    constexpr Subdomain united(Subdomain other) const { return rawValue | other.rawValue; }
    constexpr Subdomain intersected(Subdomain other) const { return rawValue & other.rawValue; }
    constexpr Subdomain subtracting(Subdomain other) const { return rawValue & ~other.rawValue; }

    // For logs only: ".revisions.references", ".repositoryData", ".none", ".all".
    QString debugDescription() const;

    friend constexpr bool operator==(Subdomain, Subdomain) = default;
};

} // namespace krel
