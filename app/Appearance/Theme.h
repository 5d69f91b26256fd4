/*
 * Gives drawing code its colours, line attributes and picture names, and decides whether a palette
 * counts as light or dark. A colour member is a recipe, not a finished value: code takes it from
 * shared() and calls color() when it draws, and ThemeColor then comes back to isDark() with the
 * palette in use. Picture names travel the other way, from a member into image(), which returns
 * the icon. ThemedIconEngine asks the same isDark(), so colours and pictures agree for the same
 * palette. The members are const, so a change of appearance shows when a view draws again.
 */
#pragma once

#include "Appearance/TextAttributes.h"
#include "Appearance/ThemeColor.h"

#include <QIcon>
#include <QPalette>
#include <QString>

namespace krel {

// The one shared set of colours, line attributes and image names the views take their look from.
// Named and system colours resolve to their light or dark variant when drawn, so the set is
// never rebuilt. Immutable once made.
class Theme {
public:
    enum class AppearanceType { Light = 0, Dark = 1 };

    // The caller gets a const reference and does not own the object. Bind it to a reference as
    // well: the implicit copy constructor is still there, and a plain variable would copy the
    // whole set.
    static const Theme& shared();
    // Qt has no colour-scheme setting here: a dark window colour means the dark appearance.
    static bool isDark(const QPalette& palette);
    // An image of the application's resources, or the platform's for "NSCaution" and "NSFolder".
    // An image with a "<name>Dark" picture beside it draws that one in the dark appearance.
    static QIcon image(const QString& name);

    // Fixed for the life of the object, and Light unless the constructor sets it, so it does not
    // follow the palette. Where the present appearance matters, ask isDark() with the palette
    // being drawn on.
    const AppearanceType type = AppearanceType::Light;

    // A colour needs an entry in the constructor's initialiser list. One left out still compiles,
    // but it has no name, no system callback and an invalid QColor, and color() then returns that
    // invalid colour without a log message.
    const ThemeColor labelColor;
    const ThemeColor secondaryLabelColor;
    const ThemeColor tertiaryLabelColor;
    const ThemeColor rebaseSquashGraphColor;
    const ThemeColor filehistoryReferenceTextColor;
    const ThemeColor mergeConflictBorderColor;
    const ThemeColor mergeConflictBorderSelectedColor;
    const ThemeColor secondarySelectedControlColor;
    const ThemeColor commitDetailsDescriptionTextColor;
    const ThemeColor controlBorderColor;
    const ThemeColor separatorColor;
    const ThemeColor filterFieldPlaceholderColor;
    // color() gives a plain QColor for one palette. Code that keeps the result has to ask again
    // after a palette change, or use setThemeColor(), which does so for a role of a widget's
    // palette.
    const ThemeColor viewBackgroundColor;
    const ThemeColor textFieldTextColor;
    const ThemeColor textViewBackgroundColor;
    const ThemeColor textViewTextColor;
    const ThemeColor textViewPlaceholderColor;
    const ThemeColor checkboxTextColor;
    const ThemeColor sidebarSelectionBackgroundColor;
    const ThemeColor sidebarHeaderTextColor;
    const ThemeColor sidebarTextColor;
    const ThemeColor sidebarInvertedTextColor;
    const ThemeColor sidebarSelectedTextColor;
    const ThemeColor sidebarUnfocusedSelectedTextColor;
    const ThemeColor sidebarBadgeBackgroundColor;
    // ThemeColor sees a palette and nothing else, so it cannot react to selection or focus. Those
    // states need members of their own, and the drawing code picks one before it calls color().
    const ThemeColor tableViewTextColor;
    const ThemeColor tableViewSelectedTextColor;
    const ThemeColor tableViewUnfocusedSelectedTextColor;
    const ThemeColor tableViewTooltipTextColor;
    const ThemeColor tableViewText20Color;
    const ThemeColor tableViewSelectedText20Color;
    const ThemeColor tableViewText30Color;
    const ThemeColor tableViewSelectedText30Color;
    const ThemeColor tableViewUnreachableTextColor;
    const ThemeColor tableViewSubtleTextColor;
    const ThemeColor tableViewSubtleSelectedTextColor;
    const ThemeColor tableViewAheadBadgeColor;
    const ThemeColor recessedButtonColor;
    const ThemeColor recessedButtonTextColor;
    const ThemeColor recessedButtonHoveredColor;
    const ThemeColor recessedButtonHoveredTextColor;
    const ThemeColor toolbarStatusTextColor;
    const ThemeColor fileListViewFolderTextColor;
    const ThemeColor fileListViewFolderSelectedTextColor;
    const ThemeColor codeSelectionBackgroundColor;
    const ThemeColor errorHintTextColor;
    const ThemeColor shellOutputNonImportantTextColor;
    const ThemeColor shellOutputWarningTextColor;

    const ThemeColor searchHighlightingBackgroundColor;
    const ThemeColor revisionSearchHighlightingBackgroundColor;
    const ThemeColor revisionSearchHighlightingFontColor;
    const ThemeColor contentBackgroundColor;
    const ThemeColor hyperlinkTextColor;
    const ThemeColor tableViewBehindBadgeColor;
    const ThemeColor codeTextColor;
    const ThemeColor codeActiveChunkBorderColor;
    const ThemeColor codeActiveChunkBackgroundColor;
    const ThemeColor diffAlignmentColor;
    const ThemeColor diffAddedColor;
    const ThemeColor diffDeletedColor;
    const ThemeColor diffServiceColor;
    const ThemeColor diffAddedHighlightColor;
    const ThemeColor diffRemovedHighlightColor;
    const ThemeColor mergeRemovedColor;
    const ThemeColor mergeAddedColor;
    const ThemeColor mergeLocalColor;
    const ThemeColor mergeRemoteColor;
    const ThemeColor mergeUnmergedColor;
    const ThemeColor revisionListLabelTextColor;
    const ThemeColor revisionListStashLabelTextColor;
    // Background and border resolve apart from each other. If both are named colours and one name
    // is missing, that part alone turns to missingColor, with one log line for the name.
    const ThemeColor revisionListLocalBranchBackgroundColor;
    const ThemeColor revisionListLocalBranchBorderColor;
    const ThemeColor revisionListRemoteBranchBackgroundColor;
    const ThemeColor revisionListRemoteBranchBorderColor;
    const ThemeColor revisionListTagBackgroundColor;
    const ThemeColor revisionListTagBorderColor;
    const ThemeColor revisionListStashBackgroundColor;
    const ThemeColor revisionListStashBorderColor;
    const ThemeColor revisionListBisectGoodBackgroundColor;
    const ThemeColor revisionListBisectGoodBorderColor;
    const ThemeColor revisionListBisectBadBackgroundColor;
    const ThemeColor revisionListBisectBadBorderColor;
    const ThemeColor revisionListBisectSkipBackgroundColor;
    const ThemeColor revisionListBisectSkipBorderColor;
    // A call to color() tests the palette and, for a named colour, looks the name up again. A loop
    // over many pieces of text can resolve once per paint and reuse the result.
    const ThemeColor syntaxColorComment;
    const ThemeColor syntaxColorString;
    const ThemeColor syntaxColorKeyword;
    const ThemeColor syntaxColorType;
    const ThemeColor syntaxColorCommand;
    const ThemeColor syntaxColorAttribute;
    const ThemeColor syntaxColorVariable;
    const ThemeColor syntaxColorValue;
    const ThemeColor syntaxColorNumber;

    // Members are initialised in the order of declaration, whatever order the constructor lists
    // them in. Initialisers from here on may read the colours above; moved before a colour it
    // uses, a line would read an object that is not built yet.
    const TextAttributes diffAlignmentLine;
    const TextAttributes diffAddedLine;
    const TextAttributes diffRemovedLine;
    const TextAttributes diffAddedRange;
    const TextAttributes diffRemovedRange;
    const TextAttributes diffServiceLine;
    const TextAttributes mergeRemovedLine;
    const TextAttributes mergeAddedLine;
    const TextAttributes mergeLocalLine;
    const TextAttributes mergeRemoteLine;
    const TextAttributes mergeUnmergedLine;

    const QString resourceActiveBranch = QStringLiteral("ActiveBranchIcon");
    // These strings are arguments for image(), which goes by the text and not by the member's
    // name. For "KeyIcon", a picture named "KeyIconDark" is enough to get a dark variant, with no
    // further member.
    const QString resourceKeyIcon = QStringLiteral("KeyIcon");
    const QString resourceGitIcon = QStringLiteral("GitIcon");
    // The application's own icon: windows and the sheets' top-left corner.
    const QString resourceApplicationIcon = QStringLiteral("icon_128x128");
    const QString resourceJobManager = QStringLiteral("JobManagerIcon");
    const QString resourceCustomCommands = QStringLiteral("CustomCommandsIcon");
    const QString resourceCommitPreferences = QStringLiteral("CommitPreferencesIcon");
    const QString resourceStatusIcon = QStringLiteral("StatusIcon");
    const QString resourceFallback = QStringLiteral("FallbackIcon");
    const QString resourceFetch = QStringLiteral("FetchIcon");
    const QString resourcePull = QStringLiteral("PullIcon");
    const QString resourcePush = QStringLiteral("PushIcon");
    const QString resourceUncommittedChanges = QStringLiteral("ChangesIcon");
    const QString resourceCommitList = QStringLiteral("RevisionListIcon");
    const QString resourceRevision = QStringLiteral("RevisionIcon");
    const QString resourceBranch = QStringLiteral("BranchIcon");
    const QString resourceBranchPale = QStringLiteral("BranchPaleIcon");
    const QString resourceBranchWarning = QStringLiteral("BranchWarningIcon");
    const QString resourceCreateBranch = QStringLiteral("CreateBranchIcon");
    const QString resourceTag = QStringLiteral("TagIcon");
    const QString resourceCheckMarkStroked = QStringLiteral("CheckMarkStroked");
    const QString resourceCheckMarkFilled = QStringLiteral("CheckMarkFilled");
    const QString resourceIssue = QStringLiteral("IssueIcon");
    const QString resourcePullRequest = QStringLiteral("PullRequestIcon");
    const QString resourceStash = QStringLiteral("StashIcon");
    const QString resourceBitBucket = QStringLiteral("BitBucket");
    // AvatarManager::initialsAvatar() draws this one too, in place of initials for GitHub's own
    // address, so a change here also shows among the avatars.
    const QString resourceGitHub = QStringLiteral("GitHub");
    const QString resourceGitLab = QStringLiteral("GitLab");
    const QString resourceGitea = QStringLiteral("Gitea");
    const QString resourceAzure = QStringLiteral("Azure");
    const QString resourceRemoteServer = QStringLiteral("GenericRemoteIcon");
    const QString resourceCaution = QStringLiteral("NSCaution");
    const QString resourceFolder = QStringLiteral("NSFolder");
    const QString resourceUpdate = QStringLiteral("RefreshIcon");
    const QString resourceSwap = QStringLiteral("Swap");
    const QString resourceSubmodule = QStringLiteral("SubmoduleIcon");
    const QString resourceRepositoryFolder = QStringLiteral("SmallFolderIcon");
    const QString resourceStageAll = QStringLiteral("StageAllIcon");
    const QString resourceTriangleDown = QStringLiteral("TriangleDownIcon");
    const QString resourceUnstageAll = QStringLiteral("UnstageAllIcon");
    const QString resourceStatusAdd = QStringLiteral("StatusAddIcon");
    const QString resourceStatusEdit = QStringLiteral("StatusEditIcon");
    const QString resourceStatusCopy = QStringLiteral("StatusCopyIcon");
    const QString resourceStatusRemove = QStringLiteral("StatusRemoveIcon");
    const QString resourceStatusRename = QStringLiteral("StatusRenameIcon");
    const QString resourceStatusTypeChange = QStringLiteral("StatusEditIcon");
    const QString resourceStatusUnknown = QStringLiteral("StatusTypeChangeIcon");
    const QString resourceTransparentPattern = QStringLiteral("TransparentPatternIcon");

private:
    // Private, so that outside code gets its Theme from shared(). The const members also rule out
    // assignment.
    Theme();
};

} // namespace krel
