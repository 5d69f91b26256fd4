#include "platform/PreferenceKey.h"

namespace krel {

QString preferenceKeyName(PreferenceKey key)
{
    switch (key) {
    case PreferenceKey::ActivityManagerViewMode:
        return QStringLiteral("activityManagerViewMode");
    case PreferenceKey::ApplicationUpdateChannel:
        return QStringLiteral("applicationUpdateChannel");
    case PreferenceKey::CherryPickSheetAppendOriginSha:
        return QStringLiteral("cherryPickSheetAppendOriginSha");
    case PreferenceKey::CheckoutAndSyncSheetStashAndReapply:
        return QStringLiteral("checkoutAndSyncSheetStashAndReapply");
    case PreferenceKey::CheckoutStashAndReapply:
        return QStringLiteral("checkoutStashAndReapply");
    case PreferenceKey::DiffFontName:
        return QStringLiteral("diffFontName");
    case PreferenceKey::DiffFontSize:
        return QStringLiteral("diffFontSize");
    case PreferenceKey::CompactBranchLabels:
        return QStringLiteral("compactBranchLabels");
    case PreferenceKey::CongratulationsDone2026:
        return QStringLiteral("congratulationsDone2026");
    case PreferenceKey::CreateTagSheetPush:
        return QStringLiteral("createTagSheetPush");
    case PreferenceKey::DiffShowChangeMarks:
        return QStringLiteral("diffShowChangeMarks");
    case PreferenceKey::ContextSize:
        return QStringLiteral("contextSize");
    case PreferenceKey::DiffIgnoreWhitespaces:
        return QStringLiteral("diffIgnoreWhitespaces");
    case PreferenceKey::DiffShowEntireFile:
        return QStringLiteral("diffShowEntireFile");
    case PreferenceKey::DiffShowHiddenSymbols:
        return QStringLiteral("diffShowHiddenSymbols");
    case PreferenceKey::DiffWordWrapKey:
        return QStringLiteral("diffWordWrapKey");
    case PreferenceKey::DisableExternalAvatarService:
        return QStringLiteral("disableExternalAvatarService");
    case PreferenceKey::EnvPathMode:
        return QStringLiteral("envPathMode");
    case PreferenceKey::ExternalDiffTool:
        return QStringLiteral("externalDiffTool");
    case PreferenceKey::ExternalDiffToolCustomPath:
        return QStringLiteral("externalDiffToolCustomPath");
    case PreferenceKey::ExternalDiffToolCustomArguments:
        return QStringLiteral("externalDiffToolCustomArguments");
    case PreferenceKey::MergeTool:
        return QStringLiteral("mergeTool");
    case PreferenceKey::ExternalMergeToolCustomPath:
        return QStringLiteral("externalMergeToolCustomPath");
    case PreferenceKey::ExternalMergeToolCustomArguments:
        return QStringLiteral("externalMergeToolCustomArguments");
    case PreferenceKey::FetchAllTags:
        return QStringLiteral("fetchAllTags");
    case PreferenceKey::FileListLayout:
        return QStringLiteral("fileListLayout");
    case PreferenceKey::GitFlowFinishFeatureRebase:
        return QStringLiteral("gitFlowFinishFeatureRebase");
    case PreferenceKey::GitFlowFinishFeatureDeleteBranches:
        return QStringLiteral("gitFlowFinishFeatureDeleteBranches");
    case PreferenceKey::GitFlowFinishFeatureNoFastForward:
        return QStringLiteral("gitFlowFinishFeatureNoFastForward");
    case PreferenceKey::ImageDiffHighlightPixels:
        return QStringLiteral("imageDiffHighlightPixels");
    case PreferenceKey::MaxCommitCount:
        return QStringLiteral("maxCommitCount");
    case PreferenceKey::MergerLayoutOrientation:
        return QStringLiteral("mergerLayoutOrientation");
    case PreferenceKey::MigratedToKrel2_15:
        return QStringLiteral("migratedToKrel2_15");
    case PreferenceKey::MigratedToKrel2_41:
        return QStringLiteral("migratedToKrel2_41");
    case PreferenceKey::MigratedToMacOs111:
        return QStringLiteral("migratedToMacOs111");
    case PreferenceKey::OpenAiLoggedIn:
        return QStringLiteral("openAiLoggedIn");
    case PreferenceKey::RecentPatchDirectory:
        return QStringLiteral("recentPatchDirectory");
    case PreferenceKey::RepositoryManagerScanDepth:
        return QStringLiteral("repositoryManagerScanDepth");
    case PreferenceKey::RevisionDetailsActiveTab:
        return QStringLiteral("revisionDetailsActiveTab");
    case PreferenceKey::RebaseSheetAutostash:
        return QStringLiteral("rebaseSheetAutostash");
    case PreferenceKey::RebaseSheetUpdateRefs:
        return QStringLiteral("rebaseSheetUpdateRefs");
    case PreferenceKey::SeparateRevisionDiffShowEntireFile:
        return QStringLiteral("separateRevisionDiffShowEntireFile");
    case PreferenceKey::SshKeys:
        return QStringLiteral("sshKeys");
    case PreferenceKey::Theme:
        return QStringLiteral("theme");
    case PreferenceKey::SpaceCharacter:
        return QStringLiteral("spaceCharacter");
    case PreferenceKey::UpdateSubmodulesOnCheckout:
        return QStringLiteral("updateSubmodulesOnCheckout");
    }
    return {};
}

} // namespace krel
