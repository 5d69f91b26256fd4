#include "Commands/Files/CopyFilePath.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"

#include <QDir>

namespace krel {

void CopyFilePath::copyPath(const ChangedFile& file) const
{
    CommandSupport::copyText(file.path());
}

void CopyFilePath::copyFullPath(RepositoryController* controller, const ChangedFile& file) const
{
    if (controller && controller->document()->gitModule())
        CommandSupport::copyText(QDir(controller->document()->gitModule()->workTree()).filePath(file.path()));
}

} // namespace krel
