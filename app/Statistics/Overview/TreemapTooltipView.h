#pragma once

#include <QFrame>

class QLabel;

namespace krel {

// The hover tooltip of the overview's treemap: file-type icon and name, folder, commit count.
// It is where a name cut in its cell reads whole: as wide as its longest line where its maximum
// width lets it, longer lines wrapping, a long word too.
class TreemapTooltipView : public QFrame {
    Q_OBJECT
public:
    explicit TreemapTooltipView(const QString& path, int commits, QWidget* parent = nullptr);

    QLabel* filenameLabel() const { return filename_; }
    QLabel* pathLabel() const { return path_; }
    QLabel* descriptionLabel() const { return description_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* icon_;
    QLabel* filename_;
    QLabel* path_;
    QLabel* description_;
};

} // namespace krel
