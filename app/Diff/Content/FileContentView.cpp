/*
 * Shows a loaded file result in one of three sub views: text, binary content or a placeholder.
 * reload passes the stored result to showContent, which picks the view; switchSubView then reuses
 * or replaces the current one and drops its signal connections to this pane, so that each showing
 * connects anew. The header goes with the choice: it is 19 high with a file's path and hidden at
 * height 0 over a placeholder.
 */
#include "Diff/Content/FileContentView.h"

#include "Commands/History/HunkHistory.h"
#include "Diff/Text/Code/CodeTextMenu.h"
#include "Diff/Content/BinaryFileContentView.h"
#include "Diff/Content/TextContentView.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Git/Content/BinaryContent.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/TextViews/LineUnderMouse.h"
#include "Widgets/Views/FallbackView.h"
#include "platform/Log.h"

#include <QMenu>
#include <QVBoxLayout>

namespace krel {

FileContentView::FileContentView(QWidget* parent)
    : QWidget(parent)
    , header_(new FileViewHeaderController(this))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(header_);
    header_->setMode(FileViewHeaderMode::none);
    setHeaderHeight(0);
}

template <class View>
View* FileContentView::switchSubView()
{
    // A view of the same type stays. Its connections to this pane go, since showContent connects
    // again and one click would otherwise be handled twice.
    if (auto* kept = qobject_cast<View*>(subView_)) {
        QObject::disconnect(kept, nullptr, this, nullptr);
        return kept;
    }
    if (subView_) {
        // Later: the request to replace it may come from its own button.
        QObject::disconnect(subView_, nullptr, this, nullptr);
        // Taken out of the layout and hidden at once, because deleteLater acts only back in the
        // event loop and the new view needs the place now.
        layout_->removeWidget(subView_);
        subView_->hide();
        subView_->setParent(nullptr);
        subView_->deleteLater();
    }
    auto* view = new View;
    subView_ = view;
    layout_->addWidget(view, 1);
    // Named in full because the content views have a show of their own that takes content.
    view->QWidget::show();
    return view;
}

void FileContentView::setHeaderHeight(int height)
{
    shownHeaderHeight_ = height;
    header_->setFixedHeight(height);
    header_->setVisible(height > 0);
}

void FileContentView::showHeader(const QString& path)
{
    setHeaderHeight(headerHeight);
    header_->setFilepath(path);
}

void FileContentView::reload()
{
    if (content_) {
        // With false, a text that is too long gets its button again on each reload, even if the
        // user had loaded it before.
        showContent(*content_, false);
        return;
    }
    // An empty placeholder: nothing of an earlier one (a large text's button) stays.
    auto* placeholder = switchSubView<FallbackView>();
    placeholder->setTitle(std::nullopt);
    placeholder->setSubtitle(std::nullopt);
    placeholder->setButtonTitle(std::nullopt);
    setHeaderHeight(0);
}

void FileContentView::showContent(const Result& result, bool loadLargeDiff)
{
    if (!repositoryController_ || !repositoryController_->document()->gitModule())
        return;
    const GitModulePtr gitModule = repositoryController_->document()->gitModule();
    if (!result.ok()) {
        // A cancelled load is an expected end, so it leaves no trace in the log.
        if (result.error().kind != krel::ResultError::Kind::canceled)
            logError(result.error().description());
        return;
    }
    const ContentPtr& content = result.value();
    if (std::dynamic_pointer_cast<const BinaryContent>(content)) {
        auto* view = switchSubView<BinaryFileContentView>();
        showHeader(content->path());
        view->show(content, gitModule);
        return;
    }
    const auto text = std::dynamic_pointer_cast<const TextContent>(content);
    if (!text)
        return;
    // The limit itself still passes: 1 << 20 is 1048576 units, so a text of 1048577 is the first
    // to get the button.
    if (!loadLargeDiff && text->string().size() > maximumTextLength) {
        logInfo("Changes for '" + text->path() + "' are too large to display");
        auto* placeholder = switchSubView<FallbackView>();
        setHeaderHeight(0);
        placeholder->setTitle(QStringLiteral("Large diffs are not rendered by default"));
        placeholder->setSubtitle(std::nullopt);
        placeholder->setButtonTitle(QStringLiteral("Load Diff"));
        // The handler holds its own copy of the result, so the button shows the text without
        // loading the file again.
        connect(placeholder, &FallbackView::buttonClicked, this, [this, result] { showContent(result, true); });
        return;
    }
    auto* view = switchSubView<TextContentView>();
    showHeader(text->path());
    // The menu goes back through the pointer while the signal is still being sent, so this must
    // stay a direct connection. The path is fixed with the shown text, but the commit is read when
    // the menu opens.
    connect(view, &TextContentView::contextMenuRequested, this, [this, view, path = text->path()](std::unique_ptr<QMenu>* menu) {
        *menu = std::make_unique<QMenu>();
        if (!repositoryController_)
            return;
        CodeTextView* codeView = view->codeTextView();
        const auto [start, end] = codeView->selectedRange();
        const auto under = CodeTextMenu::characterUnderMouse(*codeView);
        // The selection has a start and an end, while a start and a length are passed on: 10 to 25
        // becomes 10 and 15.
        const auto lines = krel::HunkHistory::contentLineRange(codeView->text(), start, end - start);
        CodeTextMenu::appendCommonItems(
            **menu, codeView, {repositoryController_, path, commit_},
            under ? std::optional(krel::lineNumberAt(codeView->text(), *under)) : std::nullopt,
            lines ? std::optional(FileHistoryMode::Hunk{path, lines->first, lines->second, commit_}) : std::nullopt);
    });
    view->show(text, tabWidth_);
}

} // namespace krel
