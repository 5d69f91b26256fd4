#pragma once

#include "Sheets/KrelSheetController.h"

namespace krel {

// A dialog that also submits with Ctrl+Return.
class GitOperationSheetController : public KrelSheetController {
    Q_OBJECT
public:
    explicit GitOperationSheetController(QWidget* parent = nullptr);

protected:
    virtual void addSubmitShortcutButton();
};

} // namespace krel
