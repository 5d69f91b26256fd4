/*
 * Lets the user type a repository URL, switch it between its web and SSH forms, and test whether
 * git can connect to it. A test runs as a job of the given queue or, without one, on its own off
 * the GUI thread. It ends through showTestResult() or cancelTest(), and both enable the controls
 * again. testMonitor_ ties this together: it is set while a test runs, blocks a second one, and
 * tells the current test's answer from a late one. The signals testFinished and testReset let the
 * surrounding sheet follow along.
 */
#include "Commands/Remote/RemoteUrlField.h"

#include "Appearance/Theme.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Git/Remotes/RepositoryUrl.h"
#include "Git/Remotes/RepositoryUrlBuilder.h"
#include "Jobs/Job.h"
#include "Jobs/JobMonitor.h"
#include "Jobs/JobQueue.h"
#include "Sheets/ErrorWindowController.h"
#include "Jobs/OffInterface.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace krel {

RemoteUrlField::RemoteUrlField(KrelSheetController* sheet) : QWidget(sheet->contentView()), sheet_(sheet)
{
    urlTextField = new QLineEdit(this);
    urlTextField->setMinimumWidth(320);
    urlTextField->setAccessibleName(tr("Repository URL"));
    networkProtocolPopUpButton = new QToolButton(this);
    networkProtocolPopUpButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(networkProtocolPopUpButton);
    httpsMenuItem = menu->addAction(QString());
    sshMenuItem = menu->addAction(QString());
    networkProtocolPopUpButton->setMenu(menu);

    testConnectionUrlLabel = new QLabel(this);
    const Theme& theme = Theme::shared();
    QFont small = testConnectionUrlLabel->font();
    small.setPointSizeF(11.5);
    testConnectionUrlLabel->setFont(small);
    // The link target is only a handle that makes linkActivated fire; QLabel opens no address by
    // itself unless told to.
    testConnectionUrlLabel->setText(QStringLiteral("<a href=\"test\" style=\"color:%1\">%2</a>")
                                        .arg(theme.hyperlinkTextColor.color().name(), tr("Test Connection")));
    // Tab reaches the link; Return there tests, as a click does.
    testConnectionUrlLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    busyProgressIndicator = new QProgressBar(this);
    // An empty range makes QProgressBar show a busy animation instead of a percentage.
    busyProgressIndicator->setRange(0, 0);
    busyProgressIndicator->setTextVisible(false);
    busyProgressIndicator->setFixedSize(16, 16);
    statusMessageLabel = new QLabel(this);
    statusMessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusIcon = new QLabel(this);
    statusIcon->setFixedSize(16, 16);
    cancelTestButton = new QPushButton(tr("Stop"), this);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(urlTextField, 0, 0);
    layout->addWidget(networkProtocolPopUpButton, 0, 1);
    auto* testRow = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{testConnectionUrlLabel, busyProgressIndicator, statusIcon,
                                                           statusMessageLabel, cancelTestButton})
        testRow->addWidget(widget);
    testRow->addStretch(1);
    layout->addLayout(testRow, 1, 0, 1, 2);

    // textEdited fires for the user's typing but not for setText(), so neither setUrl() nor the
    // protocol menu emits urlEdited; the menu reports its change through protocolChosen instead.
    connect(urlTextField, &QLineEdit::textEdited, this, &RemoteUrlField::urlEdited);
    connect(testConnectionUrlLabel, &QLabel::linkActivated, this, [this] { testConnection(sheet_->jobQueue()); });
    connect(cancelTestButton, &QPushButton::clicked, this, &RemoteUrlField::cancelTest);
    // Escape or the close box ends the sheet while git may still be connecting.
    connect(sheet_, &QDialog::finished, this, &RemoteUrlField::cancelTest);
    for (QAction* item : {httpsMenuItem.data(), sshMenuItem.data()}) {
        connect(item, &QAction::triggered, this, [this, item] {
            // The item's text is the complete URL it switches to, as updateNetworkProtocolMenu()
            // last set it, so no conversion is needed here.
            urlTextField->setText(item->text());
            emit protocolChosen();
        });
    }
    resetTestStatus();
    updateNetworkProtocolTitle();
}

QString RemoteUrlField::url() const
{
    return urlTextField->text().trimmed();
}

void RemoteUrlField::setUrl(const QString& url)
{
    urlTextField->setText(url);
}

// The idle state: only the test link shows, and the status, progress and Stop widgets are hidden.
void RemoteUrlField::resetTestStatus()
{
    statusIcon->hide();
    statusMessageLabel->hide();
    busyProgressIndicator->hide();
    cancelTestButton->hide();
    testConnectionUrlLabel->show();
}

void RemoteUrlField::updateNetworkProtocolTitle()
{
    const auto protocol = RepositoryUrl(url()).networkProtocol();
    networkProtocolPopUpButton->setVisible(protocol.has_value());
    // The web protocol covers http too: the button says which one the address uses.
    const bool plainHttp = url().startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
    if (protocol)
        networkProtocolPopUpButton->setText(*protocol == NetworkProtocol::Ssh ? QStringLiteral("SSH")
                                            : plainHttp                      ? QStringLiteral("HTTP")
                                                                             : QStringLiteral("HTTPS"));
}

void RemoteUrlField::updateNetworkProtocolMenu()
{
    const RepositoryUrl current(url());
    const RepositoryUrlBuilder builder{current};
    // The protocol in use keeps its URL as typed: the rebuilt form drops its user, port and path.
    const auto protocol = current.networkProtocol();
    const auto https = protocol == NetworkProtocol::Https ? url() : builder.httpsCloneUrl();
    const auto ssh = protocol == NetworkProtocol::Ssh ? url() : builder.sshCloneUrl();
    httpsMenuItem->setVisible(https.has_value());
    httpsMenuItem->setText(https.value_or(QString()));
    sshMenuItem->setVisible(ssh.has_value());
    sshMenuItem->setText(ssh.value_or(QString()));
}

void RemoteUrlField::testConnection(const std::shared_ptr<JobQueue>& queue)
{
    const QString tested = url();
    // The monitor is set for as long as a test runs, so a second activation of the link does
    // nothing until the first test ended or was stopped.
    if (tested.isEmpty() || testMonitor_)
        return;
    // Read before the controls are disabled, because disabling the focused control takes the focus
    // away from it; showTestResult() compares with it later.
    keysBeforeTest_ = sheet_->focusWidget();
    KrelSheetController::setControlsEnabled(false, sheet_->contentView());
    // Cancel stays: it ends the sheet and the git that tests, as Escape does.
    if (sheet_->submitButton)
        sheet_->submitButton->setEnabled(false);
    KrelSheetController::setControlsEnabled(false, this);
    statusIcon->hide();
    busyProgressIndicator->show();
    statusMessageLabel->setText(QStringLiteral("Connecting..."));
    statusMessageLabel->show();
    testConnectionUrlLabel->hide();
    // Has to follow the disabling above, so that the test can still be stopped.
    cancelTestButton->setEnabled(true);
    cancelTestButton->show();

    // The URL and the folder are captured as copies, since the test runs on another thread, where
    // the widgets must not be read.
    auto test = [tested, folder = repositoryFolder](const std::shared_ptr<JobMonitor>& monitor) {
        return git::remotes::testConnection(tested, monitor, folder);
    };
    auto show = [this](const std::shared_ptr<JobMonitor>& monitor) {
        // Returns a receiver bound to one particular test. If test A is stopped and test B
        // started, A's late answer finds B's monitor in testMonitor_ and is dropped.
        return [this, monitor](const GitResult<std::monostate>& outcome) {
            // A cancelled test already went back to idle; a newer one is not this one's.
            if (testMonitor_ == monitor)
                showTestResult(outcome);
        };
    };
    if (queue) {
        // A job of the tab, so that the toolbar shows the tab busy while git connects.
        auto job = std::make_shared<Job>(QStringLiteral("Test connection"), 0,
                                         [self = QPointer<QObject>(this), test, show](const std::shared_ptr<JobMonitor>& monitor) {
                                             // The capture `outcome = test(monitor)` is evaluated
                                             // while the closure is being built, so git runs here
                                             // on the job's thread; only showing the finished
                                             // outcome is posted to the GUI thread.
                                             postToInterface(self, [deliver = show(monitor), outcome = test(monitor)] {
                                                 deliver(outcome);
                                             });
                                         });
        // Set before the job is scheduled, so that even an answer that comes at once finds its own
        // monitor in place.
        testMonitor_ = job->monitor();
        queue->schedule(job);
    } else {
        testMonitor_ = std::make_shared<JobMonitor>();
        runOffInterface(this, [test, monitor = testMonitor_] { return test(monitor); }, show(testMonitor_));
    }
}

void RemoteUrlField::cancelTest()
{
    // The sheet's finished signal also leads here, usually with no test running, so this has to be
    // harmless then.
    if (!testMonitor_)
        return;
    // Moving the pointer out leaves testMonitor_ null, so the stopped test's answer no longer
    // matches and a new test may start at once.
    const std::shared_ptr<JobMonitor> monitor = std::move(testMonitor_);
    monitor->cancel();
    KrelSheetController::setControlsEnabled(true, sheet_->contentView());
    KrelSheetController::setControlsEnabled(true, this);
    resetTestStatus();
    emit testReset();
}

void RemoteUrlField::showTestResult(const GitResult<std::monostate>& outcome)
{
    // Cleared before the signals below, so that a receiver is free to start another test.
    testMonitor_.reset();
    KrelSheetController::setControlsEnabled(true, sheet_->contentView());
    KrelSheetController::setControlsEnabled(true, this);
    // Disabled for the test, the control that had the keys lost them: the URL field takes them.
    QWidget* keys = sheet_->focusWidget();
    // The focus is left alone only if it is still on the control that had it before the test and
    // that control can be used; in any other case the URL field gets it.
    if (!keys || keys != keysBeforeTest_ || !keys->isEnabled() || !keys->isVisible())
        urlTextField->setFocus();
    busyProgressIndicator->hide();
    cancelTestButton->hide();
    const Theme& theme = Theme::shared();
    // Caution is the starting point for every outcome: success replaces the icon, a canceled test
    // hides it, and the other failures keep it.
    statusIcon->setPixmap(Theme::image(theme.resourceCaution).pixmap(16, 16));
    statusIcon->show();
    // Emitted before the outcome is looked at, so it comes for failures and cancellations too; a
    // canceled test then emits testReset after it.
    emit testFinished();
    if (outcome.ok()) {
        statusIcon->setPixmap(Theme::image(theme.resourceCheckMarkStroked).pixmap(16, 16));
        statusMessageLabel->setText(QStringLiteral("Connection succeeded"));
        return;
    }
    const ResultError& error = outcome.error();
    // A stop through cancelTest() does not get this far, because its monitor no longer matches;
    // this covers a test canceled in another way, such as through its job.
    if (error.kind == ResultError::Kind::canceled) {
        resetTestStatus();
        emit testReset();
        return;
    }
    if (error.kind == ResultError::Kind::gitUnknownError) {
        // These two failures are recognized by git's own error text and fit in the status line; a
        // text containing both is reported as the key problem.
        if (error.stderrText.contains(QLatin1String("Permission denied (publickey)"))) {
            statusMessageLabel->setText(QStringLiteral("Permission denied (publickey)"));
            return;
        }
        if (error.stderrText.contains(QLatin1String("not found"))) {
            statusMessageLabel->setText(QStringLiteral("Repository not found"));
            return;
        }
    }
    // Every other failure is shown, whatever its kind, so that no test ends without a word.
    statusMessageLabel->setText(QString());
    auto* errorSheet = new ErrorWindowController(error);
    QPointer<RemoteUrlField> self(this);
    connect(errorSheet, &KrelSheetController::sheetEnded, this, [self] {
        if (!self)
            return;
        // The caution icon stays beside the field while the error sheet is open, and the field
        // returns to idle when that sheet ends.
        self->resetTestStatus();
        emit self->testReset();
    });
    errorSheet->showSheet(sheet_);
}

QString RemoteUrlField::urlWithUser(const QString& url, const std::optional<QString>& user)
{
    QUrl parsed(url, QUrl::StrictMode);
    // An address without a scheme, such as `git@host:a/b`, is handed back untouched, since QUrl
    // cannot take its user apart from the rest.
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return url;
    if (user)
        parsed.setUserName(*user);
    else
        parsed.setUserName(QString());
    const QString built = parsed.toString();
    return built.isEmpty() ? url : built;
}

} // namespace krel
