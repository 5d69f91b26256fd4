#pragma once

#include "Git/Diff/RevisionDiffTarget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace krel {

class RepositoryController;
class RevisionDetailsController;

// A window of its own for the details of one revision or a range: it shows its target once and
// does not follow the list's selection. It deletes itself when closed; its frame is kept.
class RevisionDetailsWindowController : public QWidget {
    Q_OBJECT
public:
    static inline const QString frameAutosaveName = QStringLiteral("RevisionDetailsWindow");

    RevisionDetailsWindowController(RepositoryController* repositoryController,
                                    std::shared_ptr<const RevisionDiffTarget> target,
                                    std::optional<QString> fileToSelect = std::nullopt);

    RevisionDetailsController* revisionDetailsController() const { return revisionDetailsController_; }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
protected:
    // The target is loaded when the window first appears.
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<const RevisionDiffTarget> target_;
    std::optional<QString> fileToSelect_;
    QPointer<RepositoryController> repositoryController_;
    RevisionDetailsController* revisionDetailsController_;
    bool loaded_ = false;
};

} // namespace krel
