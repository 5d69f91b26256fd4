#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {

// The reference model's types, held by pointer only.
class Reference;
class GitPoint;
bool operator==(const Reference& a, const Reference& b);

// Whether the repository is in the middle of a multi-step operation, with what the interface
// shows for it.
class RepositoryState {
public:
    using ReferencePtr = std::shared_ptr<const Reference>;
    using Files = std::vector<ChangedFile>;

    struct MergeInProgress {
        ReferencePtr local;
        ReferencePtr remote;
        Files unmergedFiles;
        // git met conflicts: what is unmerged no more was fixed, not merged cleanly.
        bool hadConflicts = false;
    };
    struct RebaseInProgress {
        ReferencePtr local;
        ReferencePtr remote;
        std::optional<Sha> activeSha;
        int64_t done = 0;
        int64_t total = 0;
        Files unmergedFiles;
        bool interactive = false;
        std::optional<Sha> amendSha;
        // HEAD as git had it when the rest was read: once it left `local`, HEAD is the local side.
        std::optional<Sha> head = std::nullopt;
    };
    struct CherryPickInProgress {
        ReferencePtr head;
        ReferencePtr cherryPickHead;
        Files unmergedFiles;
        // The picks of its sequence after this one; none for a single pick.
        int64_t picksLeft = 0;
    };
    struct RevertInProgress {
        Sha revertHead;
        Files unmergedFiles;
    };
    struct SquashInProgress {
        Files unmergedFiles;
    };
    struct UnmergedFiles {
        ReferencePtr reference;
        Files unmergedFiles;
    };
    struct BisectInProgress {
        std::shared_ptr<const GitPoint> start;
        std::optional<Sha> current;
        // Set once git has named the first bad commit: nothing is left to test.
        std::optional<Sha> firstBad = {};
        // Once only skipped commits are left to test: the commits git says the first bad one is among.
        std::vector<Sha> possibleFirstBad = {};
    };
    struct AmInProgress {
        ReferencePtr local;
        int64_t done = 0;
        int64_t total = 0;
        Files unmergedFiles;
    };
    struct Ok {};
    // Between the picks of a sequence: git picks the rest on "continue".
    struct SequencerInProgress {
        int64_t left = 0;
    };

    using Value = std::variant<MergeInProgress, RebaseInProgress, CherryPickInProgress, RevertInProgress,
                               SquashInProgress, UnmergedFiles, BisectInProgress, AmInProgress, Ok,
                               SequencerInProgress>;

    RepositoryState() : value_(Ok{}) {}
    template <class Case>
    RepositoryState(Case value) : value_(std::move(value))
    {
    }

    const Value& value() const { return value_; }
    template <class Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value_);
    }

    // Same case and equal payloads; a bisect never equals anything, itself included.
    friend bool operator==(const RepositoryState& a, const RepositoryState& b);

private:
    Value value_;
};

} // namespace krel
