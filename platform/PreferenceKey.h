#pragma once

#include <QString>

namespace krel {

// Keys the generic setter accepts; the names are the stored keys.
enum class PreferenceKey {
    ActivityManagerViewMode,
    ApplicationUpdateChannel,
    CherryPickSheetAppendOriginSha,
    CheckoutAndSyncSheetStashAndReapply,
    CheckoutStashAndReapply,
    DiffFontName,
    DiffFontSize,
    CompactBranchLabels,
    CongratulationsDone2026,
    CreateTagSheetPush,
    DiffShowChangeMarks,
    ContextSize,
    DiffIgnoreWhitespaces,
    DiffShowEntireFile,
    DiffShowHiddenSymbols,
    DiffWordWrapKey,
    DisableExternalAvatarService,
    EnvPathMode,
    ExternalDiffTool,
    ExternalDiffToolCustomPath,
    ExternalDiffToolCustomArguments,
    MergeTool,
    ExternalMergeToolCustomPath,
    ExternalMergeToolCustomArguments,
    FetchAllTags,
    FileListLayout,
    GitFlowFinishFeatureRebase,
    GitFlowFinishFeatureDeleteBranches,
    GitFlowFinishFeatureNoFastForward,
    ImageDiffHighlightPixels,
    MaxCommitCount,
    MergerLayoutOrientation,
    MigratedToKrel2_15,
    MigratedToKrel2_41,
    MigratedToMacOs111,
    OpenAiLoggedIn,
    RecentPatchDirectory,
    RepositoryManagerScanDepth,
    RevisionDetailsActiveTab,
    RebaseSheetAutostash,
    RebaseSheetUpdateRefs,
    SeparateRevisionDiffShowEntireFile,
    SshKeys,
    Theme,
    SpaceCharacter,
    UpdateSubmodulesOnCheckout,
};

QString preferenceKeyName(PreferenceKey key);

} // namespace krel
