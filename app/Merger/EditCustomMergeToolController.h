#pragma once

#include "Sheets/KrelSheetController.h"
#include "platform/MergeTool.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace krel {

// Defines the custom external merge tool, or the custom diff tool: its program and its
// arguments with their placeholders.
class EditCustomMergeToolController : public KrelSheetController {
    Q_OBJECT
public:
    EditCustomMergeToolController(const QString& path, const QStringList& arguments, bool mergeTool,
                                  QWidget* parent = nullptr);

    // Set when the user submitted.
    std::optional<MergeTool> outMergeTool;

    QPointer<QLineEdit> pathTextField;
    QPointer<QLineEdit> argumentsTextField;
    QPointer<QLabel> variablesLabel;
    QPointer<QPushButton> chooseButton;

    bool isInputValid() const override;
    void submit() override;
    // The panel for picking the program; modal.
    void selectMergeToolFile();

private:
    void updateSubmitButton();
};

} // namespace krel
