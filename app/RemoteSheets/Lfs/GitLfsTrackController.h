#pragma once

#include "Commands/CommandSheets.h"
#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class QLabel;
class QPlainTextEdit;

namespace krel {

// Makes Git LFS track the patterns typed, one per line, and shows which files they match. The
// preview follows the typing 0.2 s after the last change, off the GUI thread; the newest
// preview wins.
class GitLfsTrackController : public KrelSheetController {
    Q_OBJECT
public:
    GitLfsTrackController(GitModulePtr gitModule, QString initialPattern, QWidget* parent = nullptr);

    QPointer<QPlainTextEdit> patternTextView;
    QPointer<QPlainTextEdit> previewTextView;
    QPointer<QLabel> matchesLabel;

    // Lines of the pattern text; empty lines left out, blanks kept.
    QStringList patterns() const;
    void refresh(bool keepInput) override;
    void submit() override;
    // Starts a preview of the current patterns now.
    void updatePreview();

signals:
    void previewUpdated();

private:
    void patternDidChange();
    void updateSubmitButton();

    GitModulePtr gitModule_;
    QString initialPattern_;
    QTimer timer_;
    std::shared_ptr<std::atomic_int> previewGeneration_ = std::make_shared<std::atomic_int>(0);
};

} // namespace krel
