#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "Git/Repository/Submodule.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace krel {

// Reader of "log -z --name-status" output in the format of `prettyFormat`: each commit's header
// lines, then NUL-separated name-status records, so that no path is quoted or cut at a line
// break. Output may come in pieces of any size; each commit is reported once it is complete.
class LogNameStatusReader {
public:
    using Callback = std::function<void(RevisionWithFiles)>;

    LogNameStatusReader(std::vector<Submodule> submodules, Callback callback);

    static QString prettyFormat();
    static std::vector<RevisionWithFiles> readAll(const QString& output, const std::vector<Submodule>& submodules);

    void feed(const QString& text);
    // The end of the output: reports the commit still open.
    void finish();

private:
    void takeRecord(const QString& record);
    void endCommit();

    std::vector<Submodule> submodules_;
    Callback callback_;
    QString pending_; // output after the last NUL
    bool inCommit_ = false; // a header was read and its file records follow
    RevisionPtr revision_; // none when the header could not be read
    QStringList fileRecords_;
};

} // namespace krel
