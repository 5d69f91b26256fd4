#include "AI/OpenAiLoginController.h"

#include "AI/OpenAiService.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>

namespace krel {

const QString OpenAiLoginController::testPrompt =
    QStringLiteral("This is a test request. Please answer in one word whether it was successful.");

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
    hintHyperlinkLabel = new QLabel(
        QStringLiteral("<a href=\"https://platform.openai.com/api-keys\">%1</a>").arg(tr("Create an API key")),
        contentView());
    hintHyperlinkLabel->setOpenExternalLinks(true);
    accessTokenTextField = new QLineEdit(contentView());
    accessTokenTextField->setEchoMode(QLineEdit::Password);
    accessTokenTextField->setPlaceholderText(tr("API key"));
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
    return !accessTokenTextField->text().trimmed().isEmpty();
}

void OpenAiLoginController::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

void OpenAiLoginController::submit()
{
    if (longOperationInProgress || !isInputValid())
        return;
    // A key pasted with a line break or blanks around it would fail every request.
    const Secret key(accessTokenTextField->text().trimmed());
    longOperationInProgress = true;
    setControlsEnabled(false, contentView());
    submitButton->setEnabled(false);
    setStatus(SheetStatus::inProgress, tr("Signing in…"));
    QPointer<OpenAiLoginController> self(this);
    // Closing the sheet never waits for the test: its answer then reaches nobody.
    QThreadPool::globalInstance()->start([self, key] {
        const auto answer = OpenAiService::make(key)->chatCompletion(testPrompt);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, key, answer] {
            if (!self)
                return;
            self->longOperationInProgress = false;
            self->setControlsEnabled(true, self->contentView());
            self->setStatus(SheetStatus::hidden);
            self->updateSubmitButton();
            if (!answer.ok()) {
                logError("OpenAI login failed: " + answer.error().description());
                self->setStatus(SheetStatus::error, answer.error().description());
                emit self->loginFailed();
                return;
            }
            if (!OpenAiService::saveKey(key)) {
                self->setStatus(SheetStatus::error, tr("Cannot save authentication"));
                emit self->loginFailed();
                return;
            }
            UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, true);
            self->result = KrelSheetResult::success();
            self->endSheet();
        });
    });
}

} // namespace krel
