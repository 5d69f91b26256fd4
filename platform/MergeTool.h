#pragma once

#include <QString>
#include <QStringList>

namespace krel {

// An external merge or diff tool. The codes are stored in the settings, so they keep their values.
struct MergeTool {
    enum class Kind {
        FileMerge = 0,
        Bc = 1,
        Kaleidoscope = 2,
        Kdiff3Legacy = 3,
        P4Merge = 4,
        Araxis = 5,
        DiffMerge = 6,
        VsCode = 7,
        Custom = 8,
        Unity3d = 9,
        Kaleidoscope3 = 10,
        Kdiff3 = 11,
        BbEdit = 12,
        Kaleidoscope4 = 13,
    };
    Kind kind = Kind::FileMerge;
    QString customPath;          // only for Custom
    QStringList customArguments; // only for Custom

    static MergeTool of(Kind kind) { return {kind, {}, {}}; }
    static MergeTool custom(const QString& path, const QStringList& arguments) { return {Kind::Custom, path, arguments}; }

    bool operator==(const MergeTool&) const = default;
};

} // namespace krel
