#include "platform/DesktopApplications.h"

// GLib names a struct field "signals", which Qt defines away.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace krel {

namespace {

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

GObjectPtr<GDesktopAppInfo> entry(const QString& desktopId)
{
    const QByteArray id = desktopId.toUtf8();
    return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(id.constData()));
}

QIcon iconOf(GIcon* gicon)
{
    if (!gicon)
        return {};
    if (G_IS_FILE_ICON(gicon)) {
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(gicon)));
        const QIcon icon(QString::fromUtf8(path));
        g_free(path);
        return icon;
    }
    if (G_IS_THEMED_ICON(gicon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(gicon));
        for (; names && *names; ++names) {
            const QIcon icon = QIcon::fromTheme(QString::fromUtf8(*names));
            if (!icon.isNull())
                return icon;
        }
    }
    return {};
}

} // namespace

std::optional<QString> DesktopApplications::executable(const QString& desktopId)
{
    const auto info = entry(desktopId);
    if (!info)
        return std::nullopt;
    const QString program = QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(info.get())));
    if (program.isEmpty())
        return std::nullopt;
    const QString path = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QIcon DesktopApplications::icon(const QString& desktopId)
{
    const auto info = entry(desktopId);
    return info ? iconOf(g_app_info_get_icon(G_APP_INFO(info.get()))) : QIcon();
}

QIcon DesktopApplications::fileIcon(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray name = path.toUtf8();
    gboolean uncertain = false;
    gchar* type = g_content_type_guess(name.constData(), nullptr, 0, &uncertain);
    GObjectPtr<GIcon> gicon(g_content_type_get_icon(type));
    g_free(type);
    return iconOf(gicon.get());
}

} // namespace krel
