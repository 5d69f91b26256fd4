/*
 * Turns the workspaces with their windows and tabs into JSON and back, and keeps them in a file.
 * Saving goes from save() through toJson() into a file that replaces the old one in one step.
 * Reading goes from read() through decode() down to decodeWorkspace(), decodeWindow() and
 * decodeRect(). Each decoder returns nothing for a value it cannot take, and its caller leaves
 * that part out, uses a default or gives up. The key names are written on one side and looked up
 * on the other, so both must change together.
 */
#include "Window/Session/Session.h"

#include "Git/Text/NumericCompare.h"

#include "platform/CorruptFile.h"
#include "platform/FileManagerExtensions.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace krel {

namespace {

QJsonObject rectToJson(const QRectF& r)
{
    return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

// isDouble() is true for whole numbers and fractions alike, so an index needs this further test.
bool isInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The cast drops the fraction: 2.0 comes back as 2.0 and passes, 2.5 comes back as 2.0 and is
    // refused.
    return d == double(qint64(d));
}

} // namespace

const std::optional<QString>& Session::sessionFileUrl()
{
    // Looked up at the first call and kept for the life of the process. If the lookup gives
    // nothing, save() writes nothing and read() returns nothing.
    static const std::optional<QString> url =
        FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile::Session);
    return url;
}

QJsonObject Session::toJson() const
{
    // Filled from the inside out: append() stores an array as it is at that moment, so the windows
    // must be complete before their workspace is appended.
    QJsonArray workspaceArray;
    for (const Workspace& workspace : workspaces) {
        QJsonArray windowArray;
        for (const Window& window : workspace.windows)
            windowArray.append(QJsonObject{{"frame", rectToJson(window.frame)},
                                           {"isFullScreen", window.isFullScreen},
                                           {"tabs", QJsonArray::fromStringList(window.tabs)},
                                           {"activeTabIndex", window.activeTabIndex}});
        workspaceArray.append(QJsonObject{
            {"name", workspace.name}, {"windows", windowArray}, {"activeWindowIndex", workspace.activeWindowIndex}});
    }
    return {{"workspaces", workspaceArray},
            {"activeWorkspaceIndex", activeWorkspaceIndex},
            {"lastWindowFrame", rectToJson(lastWindowFrame)}};
}

void Session::save() const
{
    if (const auto& url = sessionFileUrl())
        save(*url);
}

bool Session::save(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Any return
    // before that leaves the previous session in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logError(file.errorString());
        return false;
    }
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    // The result of write() needs no check of its own: QSaveFile remembers a write error, and
    // commit() then returns false.
    if (!file.commit()) {
        logError(file.errorString());
        return false;
    }
    return true;
}

std::optional<Session> Session::read(QString* problem)
{
    const auto& url = sessionFileUrl();
    if (!url)
        return std::nullopt;
    return read(*url, problem);
}

std::optional<Session> Session::read(const QString& path, QString* problem)
{
    QFile file(path);
    // The first start of a new user: nothing has been saved yet.
    if (!file.exists()) {
        logInfo(QStringLiteral("No session file '") + path + QStringLiteral("' yet"));
        return std::nullopt;
    }
    // The one way out for a file that exists but gives no session: it words the problem if the
    // caller wants it and returns nothing. `setAside` is true only where the content is at fault.
    // A file that could not be opened stays where it is, as it may be intact.
    const auto fail = [&](const QString& reason, bool setAside) {
        const std::optional<QString> aside =
            setAside ? setCorruptFileAside(path, QStringLiteral("session file")) : std::nullopt;
        if (problem) {
            *problem = QStringLiteral("The windows and tabs of the last session could not be restored: ") + reason;
            if (aside)
                *problem += QStringLiteral("\n\nThe file is kept as '") + *aside + u'\'';
        }
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("Cannot read the session file '") + path + QStringLiteral("': ") + file.errorString());
        return fail(QStringLiteral("'") + path + QStringLiteral("' cannot be read (") + file.errorString() + u')',
                    false);
    }
    const QByteArray bytes = file.readAll();
    // Closed before `fail` may rename the file, which some platforms refuse while it is open.
    file.close();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        logError(QStringLiteral("Cannot read the session file '") + path + QStringLiteral("': ") + error.errorString());
        return fail(QStringLiteral("'") + path + QStringLiteral("' is damaged (") + error.errorString() + u')', true);
    }
    // Valid JSON may also be an array at the top level, which passes the parse check above.
    if (!document.isObject()) {
        logWarning(QStringLiteral("The session file '") + path + QStringLiteral("' does not hold an object"));
        return fail(QStringLiteral("'") + path + QStringLiteral("' does not hold a session"), true);
    }
    auto session = decode(document.object());
    if (!session) {
        logWarning(QStringLiteral("Cannot decode json '") + QUrl::fromLocalFile(path).toString() + u'\'');
        return fail(QStringLiteral("'") + path + QStringLiteral("' does not hold a session"), true);
    }
    return session;
}

// The list of workspaces and a whole active index are required; without them there is no session.
// A workspace that cannot be decoded is skipped.
std::optional<Session> Session::decode(const QJsonObject& object)
{
    const QJsonValue workspacesValue = object.value("workspaces");
    const QJsonValue activeValue = object.value("activeWorkspaceIndex");
    if (!workspacesValue.isArray() || !isInteger(activeValue)) {
        logWarning(QStringLiteral("cannot decode session json"));
        return std::nullopt;
    }
    Session session;
    for (const QJsonValue& value : workspacesValue.toArray())
        if (auto workspace = decodeWorkspace(value))
            session.workspaces.append(std::move(*workspace));
    if (session.workspaces.size() < 2) {
        logWarning(QStringLiteral("The session is empty"));
        return std::nullopt;
    }
    qint64 active = qint64(activeValue.toDouble());
    if (active < 0 || active >= session.workspaces.size())
        active = 0;
    // The sort below moves the workspaces, so the active one is remembered by value and looked up
    // again afterwards. With "work 10" and "Work 2" stored and index 0 active, the sorted order is
    // "Work 2", "work 10", and the active index becomes 1.
    const Workspace remembered = session.workspaces[active];
    std::stable_sort(session.workspaces.begin(), session.workspaces.end(),
                     [](const Workspace& a, const Workspace& b) { return compareNames(a.name, b.name) < 0; });
    const auto found = std::find(session.workspaces.begin(), session.workspaces.end(), remembered);
    session.activeWorkspaceIndex = found == session.workspaces.end() ? 0 : int(found - session.workspaces.begin());
    // A missing or malformed frame does not cost the session; the default takes its place.
    session.lastWindowFrame = decodeRect(object.value("lastWindowFrame")).value_or(defaultLastWindowFrame);
    return session;
}

// The name, the list of windows and a whole active index are required. Windows that cannot be
// decoded are left out, so a workspace may come back with none.
std::optional<Workspace> Session::decodeWorkspace(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value("name");
    const QJsonValue windows = object.value("windows");
    const QJsonValue active = object.value("activeWindowIndex");
    if (!value.isObject() || !name.isString() || !windows.isArray() || !isInteger(active)) {
        logWarning(QStringLiteral("cannot decode workspace json"));
        return std::nullopt;
    }
    Workspace workspace;
    workspace.name = name.toString();
    for (const QJsonValue& w : windows.toArray())
        if (auto window = decodeWindow(w))
            workspace.windows.append(std::move(*window));
    // Checked against the windows that were decoded, not those stored. A stored 3 with two windows
    // left becomes 0; with no window left, the index is -1.
    const qint64 index = qint64(active.toDouble());
    if (index >= 0 && index < workspace.windows.size())
        workspace.activeWindowIndex = int(index);
    else
        workspace.activeWindowIndex = workspace.windows.isEmpty() ? -1 : 0;
    return workspace;
}

// All or nothing, unlike a workspace: one tab that is not a string refuses the whole window.
std::optional<Window> Session::decodeWindow(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto frame = decodeRect(object.value("frame"));
    const QJsonValue fullScreen = object.value("isFullScreen");
    const QJsonValue tabs = object.value("tabs");
    const QJsonValue active = object.value("activeTabIndex");
    if (!value.isObject() || !frame || !fullScreen.isBool() || !tabs.isArray() || !isInteger(active))
        return std::nullopt;
    Window window{*frame, fullScreen.toBool(), {}, int(active.toDouble())};
    for (const QJsonValue& tab : tabs.toArray()) {
        if (!tab.isString())
            return std::nullopt;
        window.tabs.append(tab.toString());
    }
    return window;
}

// A missing key reads as undefined, which is not a double, so a rectangle needs all four numbers.
// For a window that means refusal, for the last window frame the default.
std::optional<QRectF> Session::decodeRect(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue x = object.value("x"), y = object.value("y"), w = object.value("width"),
                     h = object.value("height");
    if (!value.isObject() || !x.isDouble() || !y.isDouble() || !w.isDouble() || !h.isDouble())
        return std::nullopt;
    return QRectF(x.toDouble(), y.toDouble(), w.toDouble(), h.toDouble());
}

// Names that tie here keep their stored order, because decode() sorts with a stable sort.
int Session::compareNames(const QString& a, const QString& b)
{
    return compareNumerically(a, b, Qt::CaseInsensitive);
}

} // namespace krel
