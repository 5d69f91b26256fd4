#include "Git/Patch/LfsPointer.h"

QString LfsPointer::content() const
{
    return QStringLiteral("version https://git-lfs.github.com/spec/v1\noid sha256:") + sha256String +
           QStringLiteral("\nsize ") + QString::number(size) + u'\n';
}
