#pragma once

#include "Widgets/Views/GitPointTitle.h"

#include <QWidget>

#include <optional>

namespace krel {

// One git point in a single line: a 14-pixel icon and its title, as dialogs that act on it show it.
class GitPointView : public QWidget {
    Q_OBJECT
public:
    explicit GitPointView(QWidget* parent = nullptr);

    // Nothing clears the view.
    void setGitPoint(const std::optional<AnyGitPoint>& point);
    const GitPointTitle& title() const { return title_; }
    const QIcon& icon() const { return icon_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect titleRect() const;
    void updateToolTip();

    GitPointTitle title_;
    QIcon icon_;
};

} // namespace krel
