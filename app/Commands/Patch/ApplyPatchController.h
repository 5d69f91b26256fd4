#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace krel {

// Applies a patch file to the working tree and index, or a mail-formatted one as commits.
class ApplyPatchController : public BranchJobSheet {
    Q_OBJECT
public:
    ApplyPatchController(GitModulePtr gitModule, const QString& patchPath, QWidget* parent = nullptr);

    QPointer<QLineEdit> pathTextField;
    QPointer<QPushButton> browseButton;
    QPointer<QCheckBox> createCommitsCheckbox;
    QPointer<QWidget> createCommitsCheckboxView;
    bool patchContainsCommitHeader = false;

    // Whether the file starts as `format-patch` writes it ("From "); false when it cannot be read.
    static bool containsCommitHeader(const QString& path);

    bool isInputValid() const override;
    void submit() override;

protected:
    QWidget* refusableField() const override;

private:
    // Why the path cannot be applied; empty when it can, or while nothing is typed.
    static QString refusalOf(const QString& path);
    void recheckPath();
    void selectPatchFile();
    QString trimmedPath() const;

    const GitModulePtr gitModule_;
};

} // namespace krel
