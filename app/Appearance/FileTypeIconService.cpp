/*
 * Finds icons for file extensions through the MIME database and icon theme, and keeps each result.
 * icon() asks lookUp() just for an extension it has not met.
 */
#include "Appearance/FileTypeIconService.h"

#include "Appearance/Theme.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace krel {

FileTypeIconService& FileTypeIconService::shared()
{
    static FileTypeIconService service;
    return service;
}

QIcon FileTypeIconService::icon(const QString& extension)
{
    if (const auto found = iconCache_.constFind(extension); found != iconCache_.constEnd())
        return *found;
    ++platformLookups_;
    const QIcon icon = lookUp(extension);
    iconCache_.insert(extension, icon);
    return icon;
}

QIcon FileTypeIconService::lookUp(const QString& extension)
{
    // The name is made up, "x.rs" for "rs"; MatchExtension judges by the name alone, so no such
    // file need exist.
    const QString name = extension.isEmpty() ? QStringLiteral("x") : QStringLiteral("x.") + extension;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The exact type's icon is tried before the broader one.
    for (const QString& iconName : { type.iconName(), type.genericIconName() }) {
        if (const QIcon icon = QIcon::fromTheme(iconName); !icon.isNull())
            return icon;
    }
    // Without an icon theme the style's generic file icon stands in, so there is always one.
    return QFileIconProvider().icon(QFileIconProvider::File);
}

QIcon FileTypeIconService::folderIcon()
{
    // A null icon is not taken as an answer: the next call asks again.
    if (folderIcon_.isNull())
        folderIcon_ = Theme::image(Theme::shared().resourceFolder);
    return folderIcon_;
}

} // namespace krel
