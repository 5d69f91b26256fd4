#pragma once

#include "RevisionList/RevisionSubjectDelegate.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTextDelegate.h"

#include <QTableView>

// The revision list of a repository tab: Subject (with the graph), Author, Sha and Date, one
// fixed row height so that scrolling never measures rows.
class RevisionTableView : public QTableView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 22;

    explicit RevisionTableView(QWidget* parent = nullptr);

    void setRevisionModel(RevisionTableModel* model);
    RevisionTableModel* revisionModel() const { return model_; }
    RevisionSubjectDelegate* subjectDelegate() const { return delegate_; }

    // Collapses or expands a merge and rebuilds the rows from the same data, keeping the selected
    // commits selected (row 0 when none of them is left).
    void setMergeCollapsed(const Sha& merge, bool collapsed, const RepositoryData& data, const GitModulePtr& gitModule,
                           const std::weak_ptr<krel::JobQueue>& jobQueue);

    QList<Sha> selectedCommits() const;
    void selectCommits(const QList<Sha>& commits);

protected:
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RevisionTableModel* model_ = nullptr;
    RevisionSubjectDelegate* delegate_;
    RevisionTextDelegate* textDelegate_;
};
