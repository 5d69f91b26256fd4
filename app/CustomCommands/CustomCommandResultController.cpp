/*
 * Shows the result of a finished run in a sheet with a single Close button. The constructor turns
 * the response into one string, output_, and appendNextChunk() copies it into the view piece by
 * piece, with shown_ counting the characters already copied. A timer drives the later pieces from
 * the event loop, so a long text keeps arriving while the sheet is already usable.
 */
#include "CustomCommands/CustomCommandResultController.h"

#include "Appearance/Theme.h"
#include "CustomCommands/AlertSheetLayout.h"
#include "Appearance/ThemeColorRoles.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace krel {

namespace {

// Large output goes in by pieces so that the window never stalls the interface.
constexpr qsizetype chunkSize = 32 * 1024;

// Puts a line break between the two texts only when both have content, so one empty stream adds no
// blank line.
QString joined(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + u'\n' + second;
}

} // namespace

CustomCommandResultController::CustomCommandResultController(QString customCommandName, QString actionPath,
                                                             GitResponse response, QWidget* parent)
    : KrelSheetController(parent)
{
    setWindowTitle(customCommandName);
    resize(640, 420);
    // Must come before the labels are used below, because it creates them.
    AlertSheetLayout frame(this);
    outputTextView_ = new QPlainTextEdit(contentView());
    outputTextView_->setAccessibleName(tr("Output"));
    outputTextView_->setReadOnly(true);
    // With undo on, the document would also record every inserted piece.
    outputTextView_->setUndoRedoEnabled(false);
    outputTextView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    outputTextView_->setFont(font);
    setThemeColor(outputTextView_, QPalette::Text, Theme::shared().codeTextColor);
    frame.body()->addWidget(outputTextView_, 1);

    messageLabel->setText(customCommandName);
    const bool ok = response.ok();
    informativeLabel->setText(customCommandName + (ok ? tr(" completed") : tr(" failed")));
    if (!ok)
        frame.icon()->setPixmap(Theme::image(Theme::shared().resourceCaution).pixmap(64, 64));
    cancelButton->hide();
    submitButton->setText(tr("Close"));

    output_ = outputText(response, actionPath);
    chunkTimer_ = new QTimer(this);
    // An interval of 0 fires once the pending events have been handled, so input and painting get
    // their turn between pieces.
    chunkTimer_->setInterval(0);
    connect(chunkTimer_, &QTimer::timeout, this, &CustomCommandResultController::appendNextChunk);
    // The first piece goes in at once: output of up to 32768 characters is complete before the
    // sheet is shown, and the timer never starts.
    appendNextChunk();
}

// Success and gitUnknownError both show what the process printed, standard output first. The other
// cases give a sentence, because the error itself is what there is to tell.
QString CustomCommandResultController::outputText(const GitResponse& response, const QString& actionPath)
{
    if (response.ok())
        return joined(response.value().stdoutText, response.value().stderrText);
    const ResultError& error = response.error();
    switch (error.kind) {
    case ResultError::Kind::launchPathIsNotExecutable:
        return '\'' + actionPath + QStringLiteral("' doesn't exist or file is not executable");
    case ResultError::Kind::gitWorkingDirectoryNotExists:
        return QStringLiteral("Working directory doesn't exist");
    case ResultError::Kind::gitUnknownError:
        return joined(error.stdoutText, error.stderrText);
    case ResultError::Kind::gitDecodeError:
        return QStringLiteral("Cannot encode output");
    default:
        return error.description();
    }
}

bool CustomCommandResultController::isOutputComplete() const
{
    return shown_ >= output_.size();
}

void CustomCommandResultController::appendNextChunk()
{
    // Also covers empty output, where 0 >= 0 holds at the first call.
    if (isOutputComplete()) {
        chunkTimer_->stop();
        return;
    }
    // An output of 80000 characters goes in as 32768, 32768 and 14464. A piece that would end
    // between the halves of a surrogate pair takes one character more.
    qsizetype length = std::min(chunkSize, output_.size() - shown_);
    // never split a surrogate pair
    if (shown_ + length < output_.size() && output_.at(shown_ + length - 1).isHighSurrogate())
        ++length;
    // A separate cursor at the end of the document appends without replacing text the user has
    // selected.
    QTextCursor cursor(outputTextView_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(output_).sliced(shown_, length).toString());
    shown_ += length;
    if (!isOutputComplete())
        chunkTimer_->start();
}

} // namespace krel
