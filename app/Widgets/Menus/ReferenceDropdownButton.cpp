/*
 * Fills a combo box from `references` and stores each reference as its entry's data, so
 * selectedReference needs no lookup by name. Filtering and the choice of icon both go by the full
 * reference name, while the entry shows the short one.
 */
#include "Widgets/Menus/ReferenceDropdownButton.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace krel {

ReferenceDropdownButton::ReferenceDropdownButton(QWidget* parent)
    : QWidget(parent)
    , popUp_(new QComboBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(popUp_);
    // Ignoring the width hint keeps a long reference name from widening the surrounding layout.
    popUp_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ReferenceDropdownButton::reloadItems()
{
    const Theme& theme = Theme::shared();
    popUp_->clear();
    const QStringList prefixes = filter.split(u' ', Qt::SkipEmptyParts);
    const QString remotesPrefix = QStringLiteral("refs/remotes/");
    for (const ReferencePtr& reference : references) {
        const QString& full = reference->fullReference();
        // With the filter "refs/heads/ refs/tags/" a reference passes when it starts with either
        // prefix.
        if (!prefixes.isEmpty()
            && std::none_of(prefixes.cbegin(), prefixes.cend(), [&](const QString& p) { return full.startsWith(p); }))
            continue;
        // Stays empty for other kinds of reference. For "refs/remotes/origin/main" the remote
        // looked up is "origin", the part up to the next slash.
        QIcon icon;
        if (full.startsWith(u"refs/heads/"))
            icon = Theme::image(theme.resourceBranch);
        else if (full.startsWith(u"refs/tags/"))
            icon = Theme::image(theme.resourceTag);
        else if (full.startsWith(remotesPrefix))
            icon = remoteImage(full.mid(remotesPrefix.size()).section(u'/', 0, 0));
        popUp_->addItem(icon, reference->name(), QVariant::fromValue(reference));
    }
}

QIcon ReferenceDropdownButton::remoteImage(const QString& remoteName) const
{
    for (const Remote& remote : remotes) {
        if (remote.name() == remoteName)
            return Theme::image(iconName(remote.repositoryUrl().remoteType()));
    }
    // No remote in the list has this name, so the generic server image stands in.
    return Theme::image(Theme::shared().resourceRemoteServer);
}

ReferencePtr ReferenceDropdownButton::selectedReference() const
{
    // Without a current entry the data is invalid and the result is a default-constructed
    // ReferencePtr.
    return popUp_->currentData().value<ReferencePtr>();
}

} // namespace krel

Q_DECLARE_METATYPE(krel::ReferencePtr)
