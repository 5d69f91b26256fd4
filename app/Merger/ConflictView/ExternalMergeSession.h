#pragma once

#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/GitResult.h"
#include "platform/DetachedChild.h"
#include "platform/MergeTool.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace krel {

// One external merge of a conflicted file: the stages copied into a private folder of their own
// (so no file of the user's is ever replaced), the tool started on them, and the copies removed
// once the tool's process has ended, however long it takes.
class ExternalMergeSession : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const krel::GitResult<std::monostate>& outcome)>;

    // Copies the stages off the GUI thread, then starts the tool; `started` runs on the GUI thread
    // once the tool was started or could not be, `ended` once a started tool has ended: a tool
    // that failed has its output replaced by the file as it was, and `ended` gets the failure.
    static void start(const krel::GitModulePtr& gitModule, const krel::ChangedFile& file, const krel::MergeTool& tool,
                      Done started, Done ended);

    const QString& folder() const { return folder_; }

signals:
    // The tool ended and the copies are gone.
    void finished();

private:
    ExternalMergeSession(QString folder, qint64 pid);
    void watch();
    void toolExited(const krel::DetachedChild::Exit& exit);
    void toolEnded(const krel::GitResult<std::monostate>& outcome);

    QString folder_;
    qint64 pid_;
    QString path_;
    QString output_;
    QByteArray working_;
    Done ended_;
};

} // namespace krel
