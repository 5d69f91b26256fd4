#pragma once

#include <QChar>
#include <QHash>
#include <QIcon>

namespace krel {

// The small icon beside a changed file, by the status letter git prints for it
// (M A D ! R C U T, anything else unknown). Main thread only; icons are made on first use.
class FileStatusIconService {
public:
    static FileStatusIconService& shared();
    QIcon icon(QChar status);

private:
    FileStatusIconService() = default;
    QHash<QChar, QIcon> cache_;
};

} // namespace krel
