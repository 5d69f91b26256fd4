#pragma once

#include <QWidget>

namespace krel {

// The connector between the two side buttons: the remote branch comes in from the left, the
// local one from the right, and what is chosen runs down to the resolve button.
class MergeConflictGraph : public QWidget {
    Q_OBJECT
public:
    explicit MergeConflictGraph(QWidget* parent = nullptr);

    bool local = false;
    bool remote = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krel
