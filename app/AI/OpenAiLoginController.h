#pragma once

#include "Sheets/KrelSheetController.h"

#include <QPointer>

class QLabel;
class QLineEdit;

namespace krel {

// The sheet that takes the hosted service's API key. The key is trimmed, tested with a short
// prompt off the GUI thread, and stored in the keychain (and `openAiLoggedIn` set) only when the
// service answered; a failed test keeps the sheet open with the reason.
class OpenAiLoginController : public KrelSheetController {
    Q_OBJECT
public:
    explicit OpenAiLoginController(QWidget* parent = nullptr);

    // Shows the sheet on `parent`'s window; `sheetEnded` tells how it ended.
    static OpenAiLoginController* show(QWidget* parent);

    QPointer<QLineEdit> accessTokenTextField;
    QPointer<QLabel> hintLabel;
    QPointer<QLabel> hintHyperlinkLabel;

    bool isInputValid() const override;
    void submit() override;

signals:
    // A test ended without storing the key; the status row says why.
    void loginFailed();

private:
    void updateSubmitButton();
};

} // namespace krel
