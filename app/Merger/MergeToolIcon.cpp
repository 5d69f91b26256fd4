/*
 * Resolves the tool through ExternalMergeTool::available first, so the icon matches the tool that
 * call returns; a kind without a desktop id gives a null icon.
 */
#include "Merger/MergeToolIcon.h"

#include "Git/Conflicts/ExternalMergeTool.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

namespace krel {

QIcon mergeToolIcon(const MergeTool& tool)
{
    const MergeTool shown = ExternalMergeTool::available(tool);
    if (shown.kind == MergeTool::Kind::Custom)
        return DesktopIcons::icon(DesktopApplications::fileIconNames(shown.customPath));
    const auto desktopId = ExternalMergeTool::desktopId(shown.kind);
    return desktopId ? DesktopIcons::icon(DesktopApplications::iconNames(*desktopId)) : QIcon();
}

} // namespace krel
