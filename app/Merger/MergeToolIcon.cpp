#include "Merger/MergeToolIcon.h"

#include "Git/Conflicts/ExternalMergeTool.h"
#include "platform/DesktopApplications.h"

namespace krel {

QIcon mergeToolIcon(const MergeTool& tool)
{
    const MergeTool shown = ExternalMergeTool::available(tool);
    if (shown.kind == MergeTool::Kind::Custom)
        return DesktopApplications::fileIcon(shown.customPath);
    const auto desktopId = ExternalMergeTool::desktopId(shown.kind);
    return desktopId ? DesktopApplications::icon(*desktopId) : QIcon();
}

} // namespace krel
