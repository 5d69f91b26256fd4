/*
 * Asks for an API key, tests it against the service and stores it only if the test passed. Typing
 * clears an old error and updates the button; submit() locks the controls, starts the test and
 * returns, and the callback unlocks them and either ends the sheet or shows the reason.
 * longOperationInProgress marks the time between, during which a second submit does nothing.
 */
#include "AI/OpenAiLoginController.h"

#include "AI/OpenAiService.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace krel {

OpenAiLoginController::OpenAiLoginController(QWidget* parent) : KrelSheetController(parent)
{
    addApplicationIcon();
    setWindowTitle(tr("OpenAI"));
    auto* grid = new QGridLayout(contentView());
    grid->setContentsMargins(104, 20, 20, 12);
    messageLabel = new QLabel(tr("Log in to OpenAI"), contentView());
    QFont bold = messageLabel->font();
    bold.setBold(true);
    messageLabel->setFont(bold);
    hintLabel = new QLabel(tr("Enter your OpenAI API key. Krel tests it with a short request before it stores it "
                              "in your keyring."),
                           contentView());
    hintLabel->setWordWrap(true);
    // The translated words are put in as an argument, which keeps the address and the markup out
    // of the translations.
    hintHyperlinkLabel = new QLabel(
        QStringLiteral("<a href=\"https://platform.openai.com/api-keys\">%1</a>").arg(tr("Create an API key")),
        contentView());
    hintHyperlinkLabel->setOpenExternalLinks(true);
    // Reachable with Tab too, not by the mouse alone.
    hintHyperlinkLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    accessTokenTextField = new QLineEdit(contentView());
    accessTokenTextField->setEchoMode(QLineEdit::Password);
    accessTokenTextField->setPlaceholderText(tr("API key"));
    accessTokenTextField->setAccessibleName(tr("API key")); // a placeholder names nothing to a screen reader
    accessTokenTextField->setMinimumWidth(320);
    grid->addWidget(messageLabel, 0, 0);
    grid->addWidget(hintLabel, 1, 0);
    grid->addWidget(accessTokenTextField, 2, 0);
    grid->addWidget(hintHyperlinkLabel, 3, 0);
    submitButton->setText(tr("Log In"));
    connect(accessTokenTextField, &QLineEdit::textChanged, this, [this] {
        setStatus(SheetStatus::hidden);
        updateSubmitButton();
    });
    // The field is still empty, so this starts the sheet with the button disabled.
    updateSubmitButton();
}

OpenAiLoginController* OpenAiLoginController::show(QWidget* parent)
{
    auto* sheet = new OpenAiLoginController;
    sheet->showSheet(parent ? parent->window() : nullptr);
    return sheet;
}

bool OpenAiLoginController::isInputValid() const
{
    // Trims as submit() does, so a field holding only blanks counts as empty and cannot be
    // submitted.
    return !accessTokenTextField->text().trimmed().isEmpty();
}

void OpenAiLoginController::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void OpenAiLoginController::submit()
{
    // Repeats the button's condition, so that a submit that did not come through the button is
    // held to the same rule.
    if (longOperationInProgress || !isInputValid())
        return;
    // A key pasted with a line break or blanks around it would fail every request.
    const Secret key(accessTokenTextField->text().trimmed());
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    setStatus(SheetStatus::inProgress, tr("Signing in…"));
    // The sheet is the context of the test, so the callback does not run once the sheet is gone.
    // It captures the key that was tested, and that one is saved whatever the field holds by then.
    OpenAiService::testKey(this, key, [this, key](std::optional<QString> error) {
        // Cleared before updateSubmitButton(), which would otherwise leave the button disabled.
        longOperationInProgress = false;
        setControlsEnabled(true, contentView());
        setStatus(SheetStatus::hidden);
        updateSubmitButton();
        if (error)
            logError("OpenAI login failed: " + *error);
        else if (!OpenAiService::saveKey(key))
            error = tr("Cannot save authentication");
        // Reached with an error from either the test or the saving, so both failures are handled
        // alike.
        if (error) {
            setStatus(SheetStatus::error, *error);
            // Disabling the field moved the keys to Cancel, where typing the key again went nowhere.
            accessTokenTextField->setFocus();
            // With the rejected key selected, typing or pasting replaces it.
            accessTokenTextField->selectAll();
            emit loginFailed();
            return;
        }
        // Set only after the key was stored. The OpenAI entry for commit messages is offered by
        // this flag alone.
        UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
        result = KrelSheetResult::success();
        endSheet();
    });
}

} // namespace krel
