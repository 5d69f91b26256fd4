#pragma once

#include "Git/Content/Content.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace krel {

class FileViewHeaderController;

class RepositoryController;

// One file as stored in one commit: a header with its icon and path, and below it its text,
// its binary content, or a placeholder when there is nothing or the text is too long to show
// unasked. The owner loads the file in a job and hands the result over.
class FileContentView : public QWidget {
    Q_OBJECT
public:
    using Result = krel::GitResult<krel::ContentPtr>;

    static constexpr int headerHeight = 19;
    // UTF-16 units shown without asking.
    static constexpr qsizetype maximumTextLength = 1 << 20;

    explicit FileContentView(QWidget* parent = nullptr);

    krel::RepositoryController* repositoryController() const { return repositoryController_; }
    void setRepositoryController(krel::RepositoryController* controller) { repositoryController_ = controller; }
    int tabWidth() const { return tabWidth_; }
    void setTabWidth(int tabWidth) { tabWidth_ = tabWidth; }
    const std::optional<Result>& content() const { return content_; }
    void setContent(std::optional<Result> content) { content_ = std::move(content); }
    // The commit the shown file is from, where its lines' history starts; HEAD when none.
    void setCommit(std::optional<Sha> commit) { commit_ = commit; }

    void reload();
    // A failure is logged and changes nothing on screen.
    void showContent(const Result& result, bool loadLargeDiff);

    QWidget* subView() const { return subView_; }
    FileViewHeaderController* headerController() const { return header_; }
    int shownHeaderHeight() const { return shownHeaderHeight_; }

private:
    template <class View>
    View* switchSubView();
    void showHeader(const QString& path);
    void setHeaderHeight(int height);

    QPointer<krel::RepositoryController> repositoryController_;
    int tabWidth_ = 4;
    std::optional<Result> content_;
    std::optional<Sha> commit_;
    QWidget* subView_ = nullptr;
    FileViewHeaderController* header_;
    int shownHeaderHeight_ = 0;
    QVBoxLayout* layout_;
};

} // namespace krel
