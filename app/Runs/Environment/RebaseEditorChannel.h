#pragma once

#include <QString>

#include <functional>
#include <map>
#include <mutex>

namespace krel {

// Hands the todo list of an interactive rebase to whoever started it. Each rebase gets its own
// token, which its git run passes to the editor helper (KrelRebaseToken); the helper's call
// presents it, so a request reaches only its own rebase and nobody else can send one.
class RebaseEditorChannel {
public:
    // Ends the helper's wait: true lets git go on with the todo file as written, false stops the
    // rebase. Only the first call counts.
    using Answer = std::function<void(bool finish)>;
    using Editor = std::function<void(const QString& todoPath, const Answer& answer)>;

    static RebaseEditorChannel& shared();
    static inline const QString tokenVariable = QStringLiteral("KrelRebaseToken");

    // Called on the GUI thread with each todo list of the rebase run with the returned token.
    QString open(Editor editor);
    void close(const QString& token);
    // False, and nothing called, when no open rebase holds the token or the path is no todo file.
    bool request(const QString& token, const QString& todoPath, const Answer& answer);

private:
    std::mutex mutex_;
    std::map<QString, Editor> editors_;
};

} // namespace krel
