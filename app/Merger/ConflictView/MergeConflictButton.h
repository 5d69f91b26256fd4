#pragma once

#include "Merger/ConflictSideLabels.h"

#include <QAbstractButton>
#include <QIcon>

namespace krel {

// The large two-state button of one conflict side: where the side comes from, how it changed the
// file, and its commit's author, subject and date; its border shows whether the side is chosen.
class MergeConflictButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MergeConflictButton(QWidget* parent = nullptr);

    const std::shared_ptr<const krel::GitPoint>& gitPoint() const { return gitPoint_; }
    void setGitPoint(std::shared_ptr<const krel::GitPoint> gitPoint);
    const krel::RevisionDetailsPtr& revisionDetails() const { return revisionDetails_; }
    void setRevisionDetails(krel::RevisionDetailsPtr details);
    const QString& changeType() const { return changeType_; }
    void setChange(const QString& changeType, const QIcon& icon);

    const ConflictSideLabels& labels() const { return labels_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleText();

    std::shared_ptr<const krel::GitPoint> gitPoint_;
    krel::RevisionDetailsPtr revisionDetails_;
    QString changeType_;
    ConflictSideLabels labels_;
    QLabel* changeTypeTextField_;
    QLabel* changeTypeImageView_;
};

} // namespace krel
