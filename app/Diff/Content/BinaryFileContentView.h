#pragma once

#include "Git/Content/Content.h"
#include "Git/Repository/GitModule.h"

#include <QWidget>

namespace krel {

class BinaryDiffView;
class BinaryContentView;

// One binary file version: an image, the icon and size of any other file, or a Git LFS file
// whose real content is read from the local store at once or smudged in a job on request, and
// which can be saved to a file. The single side of the binary pane does the work.
class BinaryFileContentView : public QWidget {
    Q_OBJECT
public:
    explicit BinaryFileContentView(QWidget* parent = nullptr);

    void show(const krel::ContentPtr& content, const krel::GitModulePtr& gitModule);

    const krel::ContentPtr& binaryContent() const { return content_; }
    BinaryDiffView* binaryDiffView() const { return binaryDiffView_; }
    BinaryContentView* binaryContentView() const;

    using QWidget::show;

private:
    krel::ContentPtr content_;
    BinaryDiffView* binaryDiffView_;
};

} // namespace krel
