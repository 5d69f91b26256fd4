#pragma once

#include "Sheets/PatternPreviewSheet.h"

namespace krel {

// Makes Git LFS track the patterns typed, one per line, and shows which files they match.
class GitLfsTrackController : public PatternPreviewSheet {
    Q_OBJECT
public:
    GitLfsTrackController(GitModulePtr gitModule, QString initialPattern, QWidget* parent = nullptr);

    bool isInputValid() const override { return !patterns().isEmpty(); }
    void submit() override;
};

} // namespace krel
