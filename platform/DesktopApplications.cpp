/*
 * Looks up installed applications and starts them by turning Qt strings into GIO calls and copying
 * the results back into Qt types. A lookup goes either from a type to its applications, the type
 * being a file's MIME type or one built from a URL scheme, or from a desktop id to its entry. GIO
 * objects owned by a function sit in a GObjectPtr, while GLists are freed by hand together with
 * their elements. Strings are copied before their GIO object is released, so results stay valid
 * afterwards. No state is kept here between calls.
 */
#include "platform/DesktopApplications.h"

// GLib names a struct field "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "platform/Log.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace krel {

namespace {

// Gives back one reference, so a GObjectPtr may only take a pointer whose reference the function
// owns. Wrapping a borrowed one, such as the result of g_app_info_get_icon, would release it
// twice.
template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Null when no desktop entry has this id, so callers test the result before using it.
GObjectPtr<GDesktopAppInfo> entry(const QString& desktopId)
{
    const QByteArray id = desktopId.toUtf8();
    return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(id.constData()));
}

// Borrows `gicon` and accepts null. A file icon gives at most one path and a themed icon gives its
// names in GIO's order; any other kind of icon gives an empty list.
QStringList iconNamesOf(GIcon* gicon)
{
    QStringList names;
    if (gicon && G_IS_FILE_ICON(gicon)) {
        // The path is a new string to be freed here, or null when the file has no local path;
        // g_free accepts null.
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(gicon)));
        if (path)
            names << QString::fromUtf8(path);
        g_free(path);
    } else if (gicon && G_IS_THEMED_ICON(gicon)) {
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(gicon)); name && *name; ++name)
            names << QString::fromUtf8(*name);
    }
    return names;
}

QByteArray mimeTypeOf(const QString& filePath)
{
    return QMimeDatabase().mimeTypeForFile(filePath).name().toUtf8();
}

DesktopApplications::Application applicationOf(GAppInfo* info)
{
    return {QString::fromUtf8(g_app_info_get_id(info)), QString::fromUtf8(g_app_info_get_name(info)),
            iconNamesOf(g_app_info_get_icon(info))};
}

// The pseudo MIME type under which desktop entries declare link handlers: "mailto" becomes
// "x-scheme-handler/mailto". Callers use constData() of the temporary directly inside the GIO
// call, where it lives until that full expression ends.
QByteArray schemeType(const QString& scheme)
{
    return "x-scheme-handler/" + scheme.toUtf8();
}

} // namespace

std::vector<DesktopApplications::Application> DesktopApplications::handlersFor(const QString& scheme)
{
    std::vector<Application> applications;
    GList* all = g_app_info_get_all_for_type(schemeType(scheme).constData());
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        // GIO may know applications without a desktop id. They are left out, since the id is the
        // handle by which the other methods find an application again.
        if (g_app_info_get_id(info))
            applications.push_back(applicationOf(info));
    }
    // Both the list and a reference to each element belong to the caller, so both are released
    // here.
    g_list_free_full(all, g_object_unref);
    if (applications.empty())
        logWarning(QStringLiteral("Cannot find applications for '") + scheme + u'\'');
    // Both names are brought to the composed form first, so an accented letter sorts the same
    // whether it is stored as one code point or as two. The comparison goes by code unit, which
    // puts "Zed" before "atom".
    std::stable_sort(applications.begin(), applications.end(), [](const Application& a, const Application& b) {
        return a.name.normalized(QString::NormalizationForm_C) < b.name.normalized(QString::NormalizationForm_C);
    });
    return applications;
}

std::optional<QString> DesktopApplications::defaultHandlerFor(const QString& scheme)
{
    // With false, GIO does not insist on an application that accepts URIs.
    GObjectPtr<GAppInfo> info(g_app_info_get_default_for_type(schemeType(scheme).constData(), false));
    if (!info || !g_app_info_get_id(info.get())) {
        logWarning(QStringLiteral("Cannot find default application for '") + scheme + u'\'');
        return std::nullopt;
    }
    return QString::fromUtf8(g_app_info_get_id(info.get()));
}

// `failure` must point to a string here, unlike in launch, where it may be null. It is written
// only on failure.
bool DesktopApplications::openLink(const QUrl& url, QString* failure)
{
    GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_type(schemeType(url.scheme()).constData(), false));
    // The prefix test covers both "http" and "https", so web links get the browser message.
    if (!handler) {
        *failure = url.scheme().startsWith(QLatin1String("http"))
                       ? QStringLiteral("No web browser is installed.")
                       : QStringLiteral("No application opens \"%1\" links.").arg(url.scheme());
        return false;
    }
    GError* error = nullptr;
    // The launch call takes a list of C strings. The encoded URL is a temporary, so the list gets
    // its own copy, which g_free releases after the launch.
    GList* uris = g_list_append(nullptr, g_strdup(url.toEncoded().constData()));
    const bool started = g_app_info_launch_uris(handler.get(), uris, nullptr, &error);
    g_list_free_full(uris, g_free);
    if (error) {
        *failure = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return started;
}

bool DesktopApplications::setDefaultHandler(const QString& scheme, const QString& desktopId)
{
    const auto info = entry(desktopId);
    GError* error = nullptr;
    // An unknown id stops the && before GIO is called, so `error` stays null and the log falls
    // back to "no such application".
    const bool accepted =
        info && g_app_info_set_as_default_for_type(G_APP_INFO(info.get()), schemeType(scheme).constData(), &error);
    if (!accepted) {
        const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("no such application");
        logError(QStringLiteral("Can not update '") + scheme + QStringLiteral("'. Error: '") + reason + u'\'');
    }
    if (error)
        g_error_free(error);
    return accepted;
}

std::optional<QString> DesktopApplications::program(const QString& launcher, const QString& desktopId)
{
    // The launcher on PATH wins even when the desktop entry names another program; the entry is
    // looked up only when PATH has nothing.
    if (const QString onPath = QStandardPaths::findExecutable(launcher); !onPath.isEmpty())
        return onPath;
    return executable(desktopId);
}

std::optional<DesktopApplications::Application> DesktopApplications::defaultFor(const QString& filePath)
{
    GObjectPtr<GAppInfo> info(g_app_info_get_default_for_type(mimeTypeOf(filePath).constData(), false));
    if (!info || !g_app_info_get_id(info.get()))
        return std::nullopt;
    return applicationOf(info.get());
}

std::vector<DesktopApplications::Application> DesktopApplications::allFor(const QString& filePath)
{
    std::vector<Application> applications;
    // The default goes in first and is then skipped by id in the full list, so it appears once.
    // With default b and the list a, b, c the result is b, a, c.
    const std::optional<Application> preferred = defaultFor(filePath);
    if (preferred)
        applications.push_back(*preferred);
    GList* all = g_app_info_get_all_for_type(mimeTypeOf(filePath).constData());
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (g_app_info_get_id(info) && (!preferred || preferred->desktopId != QString::fromUtf8(g_app_info_get_id(info))))
            applications.push_back(applicationOf(info));
    }
    g_list_free_full(all, g_object_unref);
    return applications;
}

bool DesktopApplications::launch(const QString& desktopId, const QStringList& filePaths, QString* failure)
{
    const auto info = entry(desktopId);
    if (!info) {
        if (failure)
            *failure = QStringLiteral("No application \"%1\" is installed").arg(desktopId);
        return false;
    }
    // Null is GLib's empty list, so without file paths the application starts with no files. Each
    // append returns the list's head, which must be stored again, and the paths keep their order.
    GList* files = nullptr;
    for (const QString& path : filePaths)
        files = g_list_append(files, g_file_new_for_path(path.toUtf8().constData()));
    GError* error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(info.get()), files, nullptr, &error);
    // Drops the references that g_file_new_for_path created for the list.
    g_list_free_full(files, g_object_unref);
    if (error) {
        if (failure)
            *failure = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return started;
}

std::optional<QString> DesktopApplications::executable(const QString& desktopId)
{
    const auto info = entry(desktopId);
    if (!info)
        return std::nullopt;
    // GIO gives the program of the entry's command, which may be a bare name: "code" is then
    // searched on PATH and may become "/usr/bin/code". A null result turns into an empty string
    // and so into nothing.
    const QString program = QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(info.get())));
    if (program.isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    // An absolute path from the entry has not been checked yet, and an entry can outlast its
    // program.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QStringList DesktopApplications::iconNames(const QString& desktopId)
{
    const auto info = entry(desktopId);
    return info ? iconNamesOf(g_app_info_get_icon(G_APP_INFO(info.get()))) : QStringList();
}

QStringList DesktopApplications::fileIconNames(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray name = path.toUtf8();
    gboolean uncertain = false;
    // Without data to look at, the type is guessed from the name alone, so a file called
    // "photo.png" gets the PNG icon whatever it contains. Unlike defaultFor, this does not read
    // the file.
    gchar* type = g_content_type_guess(name.constData(), nullptr, 0, &uncertain);
    GObjectPtr<GIcon> gicon(g_content_type_get_icon(type));
    g_free(type);
    return iconNamesOf(gicon.get());
}

} // namespace krel
