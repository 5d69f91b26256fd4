/*
 * Turns a revision or a git point into a title and an icon, and paints the title in two colours.
 * The variant's alternative is looked at first, then the dynamic type of the object in it; a null
 * pointer gives an empty title or icon. The length of the dimmed prefix travels with the text, so
 * drawing needs no knowledge of what the title stands for.
 */
#include "Widgets/Views/GitPointTitle.h"

#include "Appearance/Theme.h"
#include "Git/Refs/Branch.h"
#include "Git/Refs/Tag.h"
#include "GitValues/StashRevision.h"

#include <QFontMetrics>
#include <QPainter>

namespace krel {

GitPointTitle gitPointTitle(const AnyGitPoint& point)
{
    if (const auto* revision = std::get_if<RevisionPtr>(&point)) {
        if (!*revision)
            return {};
        // Asked before the general case: a stash is a revision too and would otherwise be titled
        // by its sha.
        if (const auto* stash = dynamic_cast<const StashRevision*>(revision->get()))
            return { stash->reflogName() + u' ' + stash->header().message, int(stash->reflogName().size()) };
        const QString abbreviated = (*revision)->sha().hexString().left(7);
        // A sha starting with 1a2b3c4 and the message "Fix typo" give "1a2b3c4 Fix typo" with a
        // dimmed length of 7.
        return { abbreviated + u' ' + (*revision)->header().message, int(abbreviated.size()) };
    }
    const auto& other = std::get<std::shared_ptr<const GitPoint>>(point);
    if (!other)
        return {};
    if (const auto* reference = dynamic_cast<const Reference*>(other.get()))
        return { reference->name(), 0 };
    return { other->friendlyName(), 0 };
}

QIcon gitPointIcon(const AnyGitPoint& point)
{
    const Theme& theme = Theme::shared();
    if (const auto* revision = std::get_if<RevisionPtr>(&point)) {
        if (!*revision)
            return {};
        const bool stash = dynamic_cast<const StashRevision*>(revision->get());
        return Theme::image(stash ? theme.resourceStash : theme.resourceRevision);
    }
    const auto& other = std::get<std::shared_ptr<const GitPoint>>(point);
    if (!other)
        return {};
    // Whatever is not a tag gets the branch image.
    return Theme::image(dynamic_cast<const Tag*>(other.get()) ? theme.resourceTag : theme.resourceBranch);
}

void drawGitPointTitle(QPainter& painter, const QRect& rect, const GitPointTitle& title, const QPalette& palette)
{
    const QFontMetrics metrics(painter.font());
    const QString shown = metrics.elidedText(title.text, Qt::ElideRight, rect.width());
    // Cutting may reach into the prefix: if 5 characters remain of a prefix of 7, all 5 are dimmed
    // and the rest is empty.
    const int dimmed = std::min<int>(title.dimmedLength, shown.size());
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(Theme::shared().tableViewUnreachableTextColor.color(palette));
    painter.drawText(rect, flags, shown.left(dimmed));
    QRect rest = rect;
    // The text was cut as a whole before being split, so the second part starts where the first
    // ends and both fit the width.
    rest.setLeft(rect.left() + metrics.horizontalAdvance(shown.left(dimmed)));
    painter.setPen(Theme::shared().labelColor.color(palette));
    painter.drawText(rest, flags, shown.mid(dimmed));
}

} // namespace krel
