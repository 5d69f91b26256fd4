/*
 * Maps a token to the callback of the rebase it was made for. open registers the callback, request
 * finds it by token and calls it, and close removes it, with one mutex guarding the map.
 */
#include "Runs/Environment/RebaseEditorChannel.h"

#include "Runs/Environment/ChildEnvironment.h"

namespace krel {

RebaseEditorChannel& RebaseEditorChannel::shared()
{
    static RebaseEditorChannel channel;
    return channel;
}

QString RebaseEditorChannel::open(Editor editor)
{
    const QString token = ChildEnvironment::newToken();
    std::lock_guard lock(mutex_);
    editors_.emplace(token, std::move(editor));
    return token;
}

void RebaseEditorChannel::close(const QString& token)
{
    std::lock_guard lock(mutex_);
    editors_.erase(token);
}

bool RebaseEditorChannel::request(const QString& token, const QString& todoPath, const Answer& answer)
{
    if (!todoPath.endsWith(QLatin1String("git-rebase-todo")))
        return false;
    Editor editor;
    {
        std::lock_guard lock(mutex_);
        const auto found = editors_.find(token);
        if (token.isEmpty() || found == editors_.end())
            return false;
        // Copied so that the callback runs after the lock is released: an editor that calls open
        // or close would otherwise deadlock on this non-recursive mutex.
        editor = found->second;
    }
    editor(todoPath, answer);
    return true;
}

} // namespace krel
