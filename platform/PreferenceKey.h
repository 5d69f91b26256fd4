#pragma once

#include "platform/Preference.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Every key of the user-defaults store, with its type and the value read while it is absent.
// The key names are the stored ones: renaming one loses what earlier runs stored.
namespace krel::PreferenceKey {

using Text = std::optional<QString>;
using TextList = std::optional<QStringList>;

// Application and migrations.
inline const Preference<bool> quitAlwaysKeepsWindows{"NSQuitAlwaysKeepsWindows"};
inline const Preference<bool> enabledTabsOnFirstRun{"enabledTabsOnFirstRun", false};
inline const Preference<int> appearance{"appearance", 0};
inline const Preference<Text> theme{"theme"};
inline const Preference<bool> migratedToKrel2_15{"migratedToKrel2_15", false};
inline const Preference<bool> migratedToKrel2_41{"migratedToKrel2_41", false};
inline const Preference<bool> migratedToMacOs111{"migratedToMacOs111", false};
inline const Preference<bool> congratulationsDone2026{"congratulationsDone2026"};
inline const Preference<int> applicationUpdateChannel{"applicationUpdateChannel", 2};
inline const Preference<int> activityManagerViewMode{"activityManagerViewMode", 2};
// The update check: whether it runs by itself, every how many seconds, and when it last ran
// (ISO 8601, UTC).
inline const Preference<bool> automaticallyCheckForUpdates{"SUEnableAutomaticChecks", true};
inline const Preference<double> updateCheckInterval{"SUScheduledCheckInterval", 86400.0};
inline const Preference<Text> lastUpdateCheckTime{"SULastCheckTime"};

// Git and its environment.
inline const Preference<int> gitInstanceType{"gitInstanceType", 0};
inline const Preference<Text> customGitInstancePath{"customGitInstancePath"};
inline const Preference<int> envPathMode{"envPathMode", 1};
inline const Preference<TextList> sshKeys{"sshKeys"};

// Hosting services: ids of the application's registered OAuth clients (their secrets live in
// the keychain).
inline const Preference<Text> gitHubOAuthClientId{"gitHubOAuthClientId"};
inline const Preference<Text> bitbucketOAuthConsumerKey{"bitbucketOAuthConsumerKey"};

// Repository tabs and the revision list.
inline const Preference<bool> useTopologicalCommitOrder{"useTopologicalCommitOrder", true};
inline const Preference<int> maxCommitCount{"maxCommitCount", 100000};
inline const Preference<int> automaticStatusUpdateInterval{"automaticStatusUpdateInterval", 60};
inline const Preference<bool> disableAutomaticStatusUpdate{"disableAutomaticStatusUpdate", false};
inline const Preference<bool> updateSubmodulesOnCheckout{"updateSubmodulesOnCheckout", true};
inline const Preference<bool> compactBranchLabels{"compactBranchLabels", true};
inline const Preference<bool> showBugtrackerHyperlinks{"showBugtrackerHyperlinks", true};
inline const Preference<int> revisionDetailsActiveTab{"revisionDetailsActiveTab", 0};
inline const Preference<bool> disableExternalAvatarService{"disableExternalAvatarService", false};
inline const Preference<bool> fetchRemotesAutomatically{"fetchRemotesAutomatically", true};
inline const Preference<int> localBranchSortOrder{"localBranchSortOrder", 2};
inline const Preference<int> remoteBranchSortOrder{"remoteBranchSortOrder", 2};
inline const Preference<int> tagSortOrder{"tagSortOrder", 1};
inline const Preference<int> terminalClient{"terminalClient", 0};

// Diffs.
inline const Preference<int> revisionDiffLayoutMode{"revisionDiffLayoutMode", 0};
inline const Preference<int> separateRevisionDiffLayoutMode{"separateRevisionDiffLayoutMode", 1};
inline const Preference<int> popupDiffLayoutMode{"popupDiffLayoutMode", 1};
inline const Preference<int> commitDiffLayoutMode{"commitDiffLayoutMode", 0};
inline const Preference<int> historyDiffLayoutMode{"historyDiffLayoutMode", 0};
inline const Preference<int> contextSize{"contextSize", 3};
inline const Preference<bool> diffIgnoreWhitespaces{"diffIgnoreWhitespaces", false};
inline const Preference<bool> diffShowEntireFile{"diffShowEntireFile", false};
inline const Preference<bool> separateRevisionDiffShowEntireFile{"separateRevisionDiffShowEntireFile", false};
inline const Preference<bool> diffShowHiddenSymbols{"diffShowHiddenSymbols", false};
inline const Preference<bool> diffWordWrapKey{"diffWordWrapKey", false};
inline const Preference<bool> diffShowChangeMarks{"diffShowChangeMarks", false};
inline const Preference<bool> disableSyntaxHighlighting{"disableSyntaxHighlighting", false};
inline const Preference<bool> imageDiffHighlightPixels{"imageDiffHighlightPixels", false};
inline const Preference<Text> diffFontName{"diffFontName"};
inline const Preference<double> diffFontSize{"diffFontSize"};
inline const Preference<Text> spaceCharacter{"spaceCharacter"};
inline const Preference<int> fileListMode{"fileListMode", 0};
inline const Preference<Text> fileListLayout{"fileListLayout"};

// External tools.
inline const Preference<int> externalDiffTool{"externalDiffTool", 0};
inline const Preference<Text> externalDiffToolCustomPath{"externalDiffToolCustomPath"};
inline const Preference<TextList> externalDiffToolCustomArguments{"externalDiffToolCustomArguments"};
inline const Preference<int> mergeTool{"mergeTool", 0};
inline const Preference<Text> externalMergeToolCustomPath{"externalMergeToolCustomPath"};
inline const Preference<TextList> externalMergeToolCustomArguments{"externalMergeToolCustomArguments"};
inline const Preference<int> mergerLayoutOrientation{"mergerLayoutOrientation", 0};

// Committing.
inline const Preference<bool> enableCommitSpellChecking{"enableCommitSpellChecking", true};
inline const Preference<bool> pushAutomacicallyOnCommit{"pushAutomacicallyOnCommit", false};
inline const Preference<int> commitSubjectLimitLow{"commitSubjectLimitLow", 50};
inline const Preference<int> commitSubjectLimitHigh{"commitSubjectLimitHigh", 70};
// Not registered: 0 or less means no page guide.
inline const Preference<int> pageGuideLinePosition{"pageGuideLinePosition", 0};
inline const Preference<bool> openAiLoggedIn{"openAiLoggedIn", false};

// Choices the sheets remember.
inline const Preference<bool> fetchAllTags{"fetchAllTags", false};
inline const Preference<bool> fetchSheetFetchAllTags{"fetchSheetFetchAllTags", false};
inline const Preference<bool> fetchSheetFetchAllRemotes{"fetchSheetFetchAllRemotes", false};
inline const Preference<bool> pushSheetPushAllTags{"pushSheetPushAllTags", false};
inline const Preference<bool> pullSheetRebase{"pullSheetRebase", false};
inline const Preference<bool> pullSheetStashAndReapply{"pullSheetStashAndReapply", false};
inline const Preference<TextList> recentCloneDirectories{"recentCloneDirectories"};
inline const Preference<bool> createBranchSheetCheckout{"createBranchSheetCheckout", true};
inline const Preference<bool> createBranchSheetCheckoutDontRemember{"createBranchSheetCheckoutDontRemember", false};
inline const Preference<bool> checkoutStashAndReapply{"checkoutStashAndReapply", false};
inline const Preference<bool> checkoutAndSyncSheetStashAndReapply{"checkoutAndSyncSheetStashAndReapply", false};
inline const Preference<bool> cherryPickSheetAppendOriginSha{"cherryPickSheetAppendOriginSha", false};
inline const Preference<bool> rebaseSheetAutostash{"rebaseSheetAutostash", false};
inline const Preference<bool> rebaseSheetUpdateRefs{"rebaseSheetUpdateRefs", false};
inline const Preference<bool> createInteractiveRabaseBackup{"createInteractiveRabaseBackup", false};
inline const Preference<bool> saveStashSheetStageNewFiles{"saveStashSheetStageNewFiles", true};
inline const Preference<bool> deleteStashAfterApply{"deleteStashAfterApply", false};
inline const Preference<bool> createTagSheetPush{"createTagSheetPush", false};
inline const Preference<bool> gitFlowFinishFeatureDeleteBranches{"gitFlowFinishFeatureDeleteBranches", true};
inline const Preference<bool> gitFlowFinishFeatureRebase{"gitFlowFinishFeatureRebase", false};
inline const Preference<bool> gitFlowFinishFeatureNoFastForward{"gitFlowFinishFeatureNoFastForward", false};
inline const Preference<Text> recentPatchDirectory{"recentPatchDirectory"};

// Repository manager and hosting accounts.
inline const Preference<int> repositoryManagerScanDepth{"repositoryManagerScanDepth", 6};
inline const Preference<Text> defaultSourceFolder{"defaultSourceFolder"};
inline const Preference<QVariant> expandedRepositoryManagerItems{"expandedRepositoryManagerItems"};
inline const Preference<std::optional<bool>> enableRemoteServiceNotifications{"enableRemoteServiceNotifications"};

} // namespace krel::PreferenceKey
