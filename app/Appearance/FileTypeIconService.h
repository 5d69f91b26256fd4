#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

namespace krel {

// The platform's icon for a kind of file, by file extension, and the folder icon. Every icon
// handed out is kept, so each extension is looked up once. Main thread only.
class FileTypeIconService {
public:
    static FileTypeIconService& shared();

    // `extension` is taken exactly as given: "rs", "RS" and "" are three entries.
    QIcon icon(const QString& extension);
    QIcon folderIcon();

    // How many extensions were asked of the platform, for checking the cache.
    int platformLookups() const { return platformLookups_; }

private:
    static QIcon lookUp(const QString& extension);

    QHash<QString, QIcon> iconCache_;
    QIcon folderIcon_;
    int platformLookups_ = 0;
};

} // namespace krel
