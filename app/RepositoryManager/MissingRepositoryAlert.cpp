/*
 * Turns two kinds of open failure, a missing working directory and a path not found, into a
 * question about removing the repository.
 */
#include "RepositoryManager/MissingRepositoryAlert.h"

#include "Sheets/Confirmation.h"

#include <QObject>

namespace krel {

bool offerRemovalOfMissingRepository(QWidget* window, const QString& path, const ResultError& error,
                                     std::function<void()> remove)
{
    if (error.kind != ResultError::Kind::gitWorkingDirectoryNotExists && error.kind != ResultError::Kind::notFound)
        return false;
    Confirmation::ask(window, QStringLiteral("missingRepositoryAlert"), QObject::tr("Repository Not Found"),
                          u'\'' + path +
                              QObject::tr("' was deleted or moved. Do you want to remove the repository reference "
                                          "from Krel?"),
                          QObject::tr("Remove repository"), std::move(remove));
    // True means only that the question was asked, not that the user agreed; the answer reaches
    // the caller through `remove`.
    return true;
}

} // namespace krel
