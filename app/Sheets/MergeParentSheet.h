#pragma once

#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace krel {

// A sheet that applies a commit which may be a merge: the user then picks the mainline parent in
// a "Parent:" row, hidden until the parents have been read.
class MergeParentSheet : public BranchJobSheet {
    Q_OBJECT
public:
    QPointer<QComboBox> parentPopUpButton;
    QPointer<QLabel> parentCommitLabel;

    // A merge is applied only with its parent chosen.
    bool isInputValid() const override;

signals:
    void parentsLoaded();

protected:
    // `parents`: those of the commit the row is about.
    MergeParentSheet(GitModulePtr gitModule, std::vector<Sha> parents, QWidget* parent);

    void addParentRow(QVBoxLayout* column);
    bool isMergeRevision() const { return parents_.size() > 1; }
    bool isParentChosen() const;
    // 1 for the first parent; none for a commit with one parent.
    std::optional<int> mainline() const;

    // Whether the row is offered once the sheet shows; by default for a merge.
    virtual bool offersParentChoice() const { return isMergeRevision(); }
    // After the row appeared.
    virtual void parentRowShown() {}

    void sheetDidAppear() override;

    const GitModulePtr gitModule_;

private:
    const std::vector<Sha> parents_;
};

} // namespace krel
