#pragma once

#include "Git/Diff/VisualDiff.h"

#include <QMenu>

#include <memory>
#include <optional>

class QWidget;

namespace krel {

class CodeTextView;
class DiffTextViewScrollPositionCache;

// What a file diff pane asks of any view it hosts.
class FileDiffViewSubview {
public:
    virtual ~FileDiffViewSubview() = default;
    virtual void saveScrollPosition() = 0;
};

// What the text diff container and the file diff pane ask of a text diff view, so that they
// never depend on the concrete unified or side-by-side class.
class TextDiffViewSubview : public FileDiffViewSubview {
public:
    virtual QWidget* widget() = 0;
    virtual krel::DiffPtr diff() const = 0;
    virtual int tabWidth() const = 0;
    virtual bool entireFile() const = 0;
    virtual krel::VisualDiff::Location location() const = 0;
    virtual std::shared_ptr<DiffTextViewScrollPositionCache> positionCache() const = 0;
    virtual void setPositionCache(std::shared_ptr<DiffTextViewScrollPositionCache> cache) = 0;
    // The height the text needs, for owners that size the view to it.
    virtual std::optional<qreal> contentHeight() const = 0;
    // Stores the four values and renders the text again; no diff empties it.
    virtual void update(krel::DiffPtr diff, int tabWidth, bool entireFile, krel::VisualDiff::Location location) = 0;
    virtual void scrollToNextChange() = 0;
    virtual void scrollToPreviousChange() = 0;
};

} // namespace krel
