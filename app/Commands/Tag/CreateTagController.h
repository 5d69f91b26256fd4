#pragma once

#include "Git/Refs/NewNameCheck.h"

#include "Git/Refs/GitPoint.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QPlainTextEdit;

namespace krel {
class AutoCompleteTextField;
class GitPointView;

// Creates an annotated tag on a revision, branch or tag and, when asked, pushes it to every
// remote of the repository, one after another.
class CreateTagController : public BranchJobSheet {
    Q_OBJECT
public:
    CreateTagController(GitModulePtr gitModule, const QList<std::shared_ptr<const Tag>>& tags,
                        std::vector<std::shared_ptr<const Remote>> remotes,
                        std::shared_ptr<const GitPoint> gitPoint, QWidget* parent = nullptr);

    QPointer<AutoCompleteTextField> tagNameTextField;
    QPointer<QPlainTextEdit> tagMessageTextView;
    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> pushCheckbox;

    bool isInputValid() const override;
    void submit() override;

private:
    void updateSubmitButtonTitle();

    const GitModulePtr gitModule_;
    const std::vector<std::shared_ptr<const Remote>> remotes_;
    const std::shared_ptr<const GitPoint> gitPoint_;
};

} // namespace krel
