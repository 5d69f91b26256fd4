/*
 * Loads three shared theme images as 16 by 16 pixmaps and hands out references to the kept copies.
 */
#include "Appearance/InterfaceConstants.h"

#include "Appearance/Theme.h"


namespace krel {

namespace {

// A missing resource gives a null pixmap.
QPixmap icon(const QString& name)
{
    return Theme::image(name).pixmap(QSize(16, 16));
}

} // namespace

const QPixmap& InterfaceConstants::revisionIcon()
{
    // A QPixmap needs the GUI application to exist, so the first call must come after it is made.
    static const QPixmap image = icon(QStringLiteral("RevisionIcon"));
    return image;
}

const QPixmap& InterfaceConstants::issueIcon()
{
    static const QPixmap image = icon(QStringLiteral("IssueIcon"));
    return image;
}

const QPixmap& InterfaceConstants::pullRequestIcon()
{
    static const QPixmap image = icon(QStringLiteral("PullRequestIcon"));
    return image;
}

} // namespace krel
