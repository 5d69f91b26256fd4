// git's editor during an interactive rebase run by the application. As sequence editor it hands
// the todo file to the instance that started the rebase and waits for it to be edited; as commit
// message editor it writes the message the application prepared in the rebase's message archive.

#include "common/ApplicationCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <climits>
#include <optional>

namespace {

const QString todoFileName = QStringLiteral("git-rebase-todo");
const QString messageFileName = QStringLiteral("COMMIT_EDITMSG");
const QString commandLetters = QStringLiteral("presfd"); // pick reword edit squash fixup drop

bool writeText(const QString& path, const QByteArray& text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

QString rebaseDirectory(const QString& fileToEdit)
{
    const QFileInfo file(fileToEdit);
    const QString dir = file.absolutePath();
    return QFileInfo(dir).fileName() == QLatin1String("rebase-merge") ? dir : dir + QStringLiteral("/rebase-merge");
}

struct DoneLines {
    std::optional<QString> lastSha; // the commit of the last executed pick-like line
    bool noop = false;
};

// The executed todo lines; nothing when they cannot be read or the rebase recreates merges.
std::optional<DoneLines> readDone(const QString& fileToEdit)
{
    const QString path = rebaseDirectory(fileToEdit) + QStringLiteral("/done");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        krel::helpers::printError(QStringLiteral("Cannot parse todo list at: file://") + path + u'.');
        return std::nullopt;
    }
    DoneLines done;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        if (line == QLatin1String("noop")) {
            done.noop = true;
            return done;
        }
        if (line.startsWith(QLatin1String("label onto")))
            return std::nullopt;
        qsizetype blank = line.indexOf(u' ');
        // "f -C <commit>" and "f -c <commit>": the commit follows the option.
        if (blank >= 0 && (line.mid(blank + 1, 3) == QLatin1String("-C ") || line.mid(blank + 1, 3) == QLatin1String("-c ")))
            blank += 3;
        if (blank < 0 || line.size() - blank - 1 < 40 || !commandLetters.contains(line.at(0)))
            continue;
        done.lastSha = line.mid(blank + 1, 40);
    }
    return done;
}

void writeArchivedMessage(const QString& sha, const QString& messageFile)
{
    const QString archivePath = QFileInfo(messageFile).absolutePath() + QStringLiteral("/rebase-merge/krel-message-archive");
    QFile archive(archivePath);
    // A rebase the application prepared no messages for (a plain rebase) has no archive: git's
    // message stays, and git's output gets no line about it.
    if (!archive.exists())
        return;
    const QJsonDocument document =
        archive.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(archive.readAll()) : QJsonDocument();
    if (!document.isObject()) {
        krel::helpers::printError(QStringLiteral("Cant encode: ") + archivePath);
        return;
    }
    const QJsonValue message = document.object().value(sha);
    if (!message.isString()) {
        krel::helpers::printError(QStringLiteral("Write message for ") + sha + QStringLiteral("... failed"));
        return;
    }
    writeText(messageFile, message.toString().toUtf8());
}

int editMessage(const QString& messageFile)
{
    if (!messageFile.endsWith(messageFileName))
        krel::helpers::printError(QStringLiteral("Unknown file to edit"));
    const std::optional<DoneLines> done = readDone(messageFile);
    if (done && done->noop)
        return writeText(messageFile, {}) ? 0 : 1;
    if (done && done->lastSha)
        writeArchivedMessage(*done->lastSha, messageFile);
    return 0;
}

// Waits for the application without a time limit: the user may take long over the list.
int editTodoList(const QString& todoFile)
{
    const auto reply = krel::helpers::callApplication(
        QStringLiteral("krelEditTodoListForRebase"), {qEnvironmentVariable("KrelRebaseToken"), todoFile}, INT_MAX);
    if (!reply || reply->isEmpty())
        return 1;
    const QString answer = reply->first().toString();
    if (answer == QLatin1String("krel_riFinish"))
        return 0;
    // An empty todo list makes git stop the rebase.
    if (answer == QLatin1String("krel_riCancel"))
        return writeText(todoFile, {}) ? 0 : 1;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        krel::helpers::printError(QStringLiteral("Unknown file to edit"));
        return 1;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    return file.endsWith(todoFileName) ? editTodoList(file) : editMessage(file);
}
