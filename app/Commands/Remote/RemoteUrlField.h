#pragma once

#include "GitValues/GitResult.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <variant>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace krel {

class JobMonitor;
class JobQueue;
class KrelSheetController;

// The repository URL of the clone and remote sheets: the field, a pop-up that offers the same
// repository as an HTTPS and an SSH URL, and a row that tests the connection with ls-remote.
// A test always ends: with its outcome, its error sheet, or when the user cancels it.
class RemoteUrlField : public QWidget {
    Q_OBJECT
public:
    explicit RemoteUrlField(KrelSheetController* sheet);

    QPointer<QLineEdit> urlTextField;
    QPointer<QToolButton> networkProtocolPopUpButton;
    QPointer<QAction> httpsMenuItem;
    QPointer<QAction> sshMenuItem;
    QPointer<QLabel> testConnectionUrlLabel;
    QPointer<QProgressBar> busyProgressIndicator;
    QPointer<QLabel> statusMessageLabel;
    QPointer<QLabel> statusIcon;
    QPointer<QPushButton> cancelTestButton;
    // The repository a relative path URL belongs to; none where there is no repository yet.
    QString repositoryFolder;

    // Trimmed of white space and line breaks.
    QString url() const;
    void setUrl(const QString& url);

    void resetTestStatus();
    void updateNetworkProtocolTitle();
    void updateNetworkProtocolMenu();
    // With a queue the test is a job of the window (not shown in its job display); without,
    // it runs on a worker of its own.
    void testConnection(const std::shared_ptr<JobQueue>& queue);
    void cancelTest();
    bool isTesting() const { return bool(testMonitor_); }
    void showTestResult(const GitResult<std::monostate>& outcome);

    // The URL with that user (none removes it); the text unchanged when it is no URL.
    static QString urlWithUser(const QString& url, const std::optional<QString>& user);

signals:
    void urlEdited();
    // The user chose the HTTPS or SSH form; the field shows it already.
    void protocolChosen();
    // The error sheet of a failed test has ended, or the test was cancelled.
    void testReset();
    void testFinished();

private:
    KrelSheetController* sheet_;
    std::shared_ptr<JobMonitor> testMonitor_;
    // Where the keys were as the test began: Cancel, left enabled, may have taken them since.
    QPointer<QWidget> keysBeforeTest_;
};

} // namespace krel
