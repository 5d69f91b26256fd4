#pragma once

#include "Sheets/PatternPreviewSheet.h"

namespace krel {

// Adds a pattern to the top-level ".gitignore", showing which files, tracked or not, it would
// ignore. The tracked ones leave the index.
class AddGitIgnorePatternController : public krel::PatternPreviewSheet {
    Q_OBJECT
public:
    AddGitIgnorePatternController(krel::GitModulePtr gitModule, QString initialPattern, QWidget* parent = nullptr);

    bool isInputValid() const override;
    void submit() override;
};

} // namespace krel
