#pragma once

#include "Window/Session/Workspace.h"

#include <QJsonObject>
#include <QRectF>
#include <QVariant>

#include <optional>

namespace krel {

// The workspaces with their windows and tabs, kept in "session.json" in the support folder
// across restarts. Read leniently: an undecodable window or workspace is left out.
struct Session {
    static inline const QRectF defaultLastWindowFrame{-512, -384, 1024, 768};

    QList<Workspace> workspaces;
    int activeWorkspaceIndex = 0;
    QRectF lastWindowFrame = defaultLastWindowFrame;

    bool operator==(const Session&) const = default;

    // Into the support folder's session file; failures are logged and keep the previous file.
    void save() const;
    bool save(const QString& path) const;
    // Nothing when there is no usable file. A file that exists but cannot be decoded is renamed
    // aside (".corrupt-<time>") so that the next save does not destroy it; `problem` then says
    // so in words for the user. A missing file is no problem: nothing was saved yet.
    static std::optional<Session> read(QString* problem = nullptr);
    static std::optional<Session> read(const QString& path, QString* problem = nullptr);

    QJsonObject toJson() const;
    static std::optional<Session> decode(const QJsonObject& object);
    static std::optional<Workspace> decodeWorkspace(const QJsonValue& value);
    static std::optional<Window> decodeWindow(const QJsonValue& value);
    static std::optional<QRectF> decodeRect(const QJsonValue& value);

    // Case-insensitive, digit runs compared as numbers, no locale: "Work 2" < "work 10".
    static int compareNames(const QString& a, const QString& b);

private:
    static const std::optional<QString>& sessionFileUrl();
};

} // namespace krel
