#pragma once

#include "Diff/File/SubmoduleDiffView.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Diff/Text/Layouts/TextDiffView.h"
#include "Git/Diff/DiffContent.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/Diff.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace krel {

class BinaryDiffView;
class DiffTextView;
class DiffTextViewScrollPositionCache;
class FallbackView;
class ParsedDiffContent;

class Job;
class JobMonitor;
class RepositoryController;

// The pane that shows the diff of one changed file: a header bar and one view below it, chosen
// by the kind of content: a text diff, the binary and image pane, the submodule pane, or a
// placeholder for errors, diffs too large to render and nothing at all. The owner loads the
// diff; for binary files and submodules the pane loads the details itself in a job of the
// tab's queue. Embedded inline in a list, it has no header, its views do not scroll, and it
// reports the height it wants.
class FileDiffView : public QWidget {
    Q_OBJECT
public:
    using Result = krel::GitResult<DiffContentPtr>;

    static constexpr int headerHeight = 19;
    static constexpr qreal defaultHeight = 250;

    explicit FileDiffView(QWidget* parent = nullptr);
    ~FileDiffView() override;

    krel::RepositoryController* repositoryController() const { return repositoryController_; }
    void setRepositoryController(krel::RepositoryController* controller) { repositoryController_ = controller; }
    bool inlineMode() const { return inlineMode_; }
    void setInlineMode(bool inlineMode) { inlineMode_ = inlineMode; }
    TextDiffView::Target target() const { return target_; }
    void setTarget(TextDiffView::Target target) { target_ = target; }
    int tabWidth() const { return tabWidth_; }
    void setTabWidth(int tabWidth) { tabWidth_ = tabWidth; }

    const std::optional<Result>& content() const { return content_; }
    void setContent(std::optional<Result> content) { content_ = std::move(content); }

    // A loader's typed answer as the pane's result.
    template <class Loaded>
    static Result asResult(const krel::GitResult<Loaded>& loaded)
    {
        return loaded.ok() ? Result(loaded.value()) : Result(loaded.error());
    }

    // Shows `content`, or an empty placeholder without it.
    void reload();
    // A spinner in place of the view while the owner loads another file's diff.
    void showLoading();
    // Shows a result without storing it; `loadLargeDiff` lets text diffs above the size limit through.
    virtual void showDiff(const Result& result, bool loadLargeDiff);

    QWidget* subView() const { return subView_; }
    FileViewHeaderController* headerController() const { return header_; }
    // 0 while hidden.
    int shownHeaderHeight() const { return shownHeaderHeight_; }
    const std::shared_ptr<krel::Job>& activeRefreshJob() const { return activeRefreshJob_; }
    const std::shared_ptr<DiffTextViewScrollPositionCache>& positionCache() const { return positionCache_; }

signals:
    // The height an inline row needs for the shown file.
    void heightReported(const QString& path, qreal height);
    // "Load Diff" on the placeholder of an untracked file too large to show at once.
    void showLargeUntrackedChangesRequested();

protected:
    // The view below the header as `View`: the current one when it is one, else a new one made
    // by `make` in its place (a text diff's scroll position saved first).
    template <class View, class Make>
    View* switchSubView(Make make);
    void showHeader(const ChangedFile& changedFile, FileViewHeaderMode mode);
    void setHeaderHeight(int height);
    void reportHeight(const QString& path, qreal height);
    // Rows of an inline list take `defaultHeight` for the view: reported now and at each resize.
    template <class View>
    void reportDefaultHeight(View* view, const QString& path);

    void cancelActiveRefreshJob();
    // The loaded content is handed to `show` on the GUI thread unless a newer request came, the
    // pane is gone or the job was cancelled; a failure shows the error placeholder. No job runs
    // without the tab's queue.
    using Loader = std::function<Result(krel::JobMonitor& monitor)>;
    void startLoadJob(const QString& name, const ChangedFile& changedFile, Loader load,
                      std::function<void(const DiffContentPtr&)> show);

    // The caller answers the view's context menu requests; unanswered, none opens.
    TextDiffView* showTextDiff(const ChangedFile& changedFile, const DiffPtr& diff, bool entireFile,
                               VisualDiff::Location location, bool reportsHeight);
    // No header mode: the header is hidden.
    BinaryDiffView* showBinaryDiff(const ChangedFile& changedFile, const DiffContentPtr& content,
                                   std::optional<FileViewHeaderMode> mode, bool pixelHighlightHook,
                                   const GitModulePtr& gitModule, bool showTitle = true);
    // Only the pane of committed changes reports the height of its commits; the others 250.
    SubmoduleDiffView* showSubmoduleDiff(const DiffContentPtr& content, SubmoduleDiffView::Mode mode,
                                         bool hasVerticalScroller, std::optional<FileViewHeaderMode> header);
    // Every placeholder starts from nothing, so that nothing of an earlier one stays.
    FallbackView* showPlaceholder();
    void showLargeDiffPlaceholder(const Result& result, const ChangedFile& changedFile);
    // Whether a diff above the size limit is rendered: when asked for, or when the user chose
    // "Load Diff" for this file and no other file was shown since, so that a new status of the
    // file (a hunk staged) keeps it rendered.
    bool rendersLargeDiff(const ChangedFile& changedFile, bool asked);
    void showTooLargeUntracked(const krel::ResultError& error);
    // The failure of a load: logged, and the "Error" placeholder with its description.
    void showErrorView(const QString& path, const krel::ResultError& error);

    // The base dispatch of a parsed diff (text, SVG, LFS, submodule, binary).
    void showParsedDiff(const Result& result, const std::shared_ptr<const ParsedDiffContent>& content,
                        bool loadLargeDiff);
    void startBinaryLoad(const std::shared_ptr<const ParsedDiffContent>& content);
    // A submodule's local state (the commit view's) gets its own scroller, also inline.
    void startSubmoduleLoad(const std::shared_ptr<const ParsedDiffContent>& content,
                            SubmoduleDiffView::Mode mode = SubmoduleDiffView::Mode::revision);
    GitModulePtr controllerGitModule() const;

    // The items of a text diff's context menu: those of every code view and the patch copy.
    // `commits`: whose files the diff's lines number.
    void appendTextDiffItems(QMenu& menu, CodeTextView* view, const ChangedFile& file,
                             const DiffSideCommits& commits = {}) const;
    // The selected lines (in the commit view also the hovered group of changes) as a patch on the
    // clipboard; nothing without a selection.
    static void copySelectionAsPatch(const DiffTextView& view);
    // The submodule page, not git's "Subproject commit" text: for a listed submodule, and for any
    // that git's mode names one on either side (added without .gitmodules, or removed with it).
    static bool showsSubmodulePage(const ChangedFile& file, const Diff& diff);

    // Takes the view below the header away, its text diff's scroll position saved first. It goes
    // later: the request to replace it may come from one of its own buttons.
    void dropSubView();
    // Puts `view` below the header in place of the one shown.
    void replaceSubView(QWidget* view);

private:
    void setSubView(QWidget* view);

    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache_;
    QPointer<krel::RepositoryController> repositoryController_;
    bool inlineMode_ = false;
    TextDiffView::Target target_ = TextDiffView::Target::revision;
    int tabWidth_ = 4;
    std::optional<Result> content_;
    std::optional<QString> largeDiffChosenFor_;
    std::shared_ptr<krel::Job> activeRefreshJob_;
    QWidget* subView_ = nullptr;
    FileViewHeaderController* header_;
    int shownHeaderHeight_ = 0;
    QVBoxLayout* layout_;
};

template <class View, class Make>
View* FileDiffView::switchSubView(Make make)
{
    if (auto* kept = qobject_cast<View*>(subView_)) {
        // The kept view's hooks belong to the file shown before.
        QObject::disconnect(kept, nullptr, this, nullptr);
        return kept;
    }
    View* view = make();
    replaceSubView(view);
    return view;
}

} // namespace krel
