#pragma once

#include "Merger/ConflictSideLabels.h"

#include <QWidget>

class QCheckBox;

namespace krel {

// The header over a source pane: where the side comes from, its commit, and a check box that
// takes every line of the side into the result or drops them. A click anywhere toggles it.
class MergerSelectAllCheckbox : public QWidget {
    Q_OBJECT
public:
    explicit MergerSelectAllCheckbox(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    // From outside: nothing is sent.
    void setOn(bool on);

    const std::shared_ptr<const krel::GitPoint>& gitPoint() const { return gitPoint_; }
    void setGitPoint(std::shared_ptr<const krel::GitPoint> gitPoint);
    const krel::RevisionDetailsPtr& revisionDetails() const { return revisionDetails_; }
    void setRevisionDetails(krel::RevisionDetailsPtr details);

    QCheckBox* checkbox() const { return checkbox_; }
    const ConflictSideLabels& labels() const { return labels_; }
    QLabel* stashTextField() const { return stashTextField_; }

signals:
    // The user toggled it; its state is the new one already.
    void userToggled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void checkboxChanged();

    std::shared_ptr<const krel::GitPoint> gitPoint_;
    krel::RevisionDetailsPtr revisionDetails_;
    bool on_ = false;
    bool updateInProgress_ = false;
    QCheckBox* checkbox_;
    QLabel* stashTextField_;
    ConflictSideLabels labels_;
};

} // namespace krel
