#pragma once

#include "GitValues/ConnectionError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace krel {

class GitModule;
class Remote;

// A hosting account, as git was given its token.
struct TokenAccount {
    QUrl server;
    QString username;
};

// The application's single error value; `description()` is what the error sheet and the log show.
class ResultError {
public:
    enum class Kind {
        btError,
        gitWorkingDirectoryNotExists,
        notARepository, // a folder that holds no repository: `text` is its path
        gitUnknownError,
        gitCallbackUnknownError,
        tagMismatch,
        lfsFileIsLocked,
        gitCommitFailed,
        checkoutLocalChangesWouldBeOverwritten,
        mergeLocalChangesWouldBeOverwritten,
        launchPathIsNotExecutable,
        connectionError,
        parseError,
        changesAreTooLarge,
        repositoryIsLocked,
        patchDoesNotApply,
        generic,
        bug,
        unknownException,
        gitDecodeError,
        gitAgreeingToXCodeLicenseRequired,
        notFound,
        canceled,
        noChanges,
        unknown,
    };

    // Payload-less cases, and the cases whose payload is one text (the message, directory,
    // path, full output or stderr, by case).
    explicit ResultError(Kind kind, QString text = {}) : kind(kind), text(std::move(text)) {}

    // A child that exited with `exitStatus` (1 or more), with both its outputs.
    static ResultError gitUnknownError(QString stdoutText, QString stderrText, int exitStatus = 0);
    // A child that exited with `exitStatus` while its output went elsewhere: a status nobody handled.
    static ResultError exitCode(int exitStatus);
    static ResultError tagMismatch(QString stdoutText, QString stderrText, std::shared_ptr<const GitModule> gitModule,
                                   std::shared_ptr<const Remote> remote);
    static ResultError lfsFileIsLocked(QString stdoutText, QString stderrText,
                                       std::shared_ptr<const GitModule> gitModule, QStringList paths);
    static ResultError gitCommitFailed(std::shared_ptr<const GitModule> gitModule, QString message, bool amend,
                                       bool commitAndPush, QString error);
    static ResultError connection(std::shared_ptr<const ConnectionError> error,
                                  std::optional<TokenAccount> refusedToken = std::nullopt);
    static ResultError changesAreTooLarge(qint64 fileSize);
    // A foreign error caught at a boundary, kept as its own description.
    static ResultError unknownException(QString errorDescription);

    QString description() const;

    Kind kind;
    QString text;         // the one-text payload
    int exitStatus = 0;   // of the child whose failure this is; 0 when no child failed
    QString stdoutText;   // gitUnknownError, tagMismatch, lfsFileIsLocked
    QString stderrText;   // the same
    QByteArray stdoutData; // gitUnknownError of a run that kept its standard output as bytes
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<const Remote> remote;
    QStringList paths;
    QString message;      // gitCommitFailed
    bool amend = false;
    bool commitAndPush = false;
    QString error;        // gitCommitFailed
    std::shared_ptr<const ConnectionError> connectionError;
    // The account whose token the server turned down during the run.
    std::optional<TokenAccount> refusedToken;
    qint64 fileSize = 0;
    // The command answered "no" or "not found" with its exit status, as its run declared it may.
    bool isAnswer = false;
    // Cancelled at a credential prompt, before the run sent anything.
    bool canceledAtPrompt = false;
    // The job that failed, as the activity list names it ("Fetch 'origin'"); empty outside a job.
    QString work;
};

} // namespace krel
