#pragma once

#include "Git/Patch/Chunk.h"
#include "Git/Patch/FileMode.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// One file section of a unified diff. `lines` holds every context, deleted and added line of all
// hunks in text order, without the marker and with the newline; the hunks index into it.
// Immutable once built and shared between threads and views.
struct Diff {
    enum class FileType { binary, text, submodule };

    std::optional<QString> oldFilepath; // absent for a new file
    std::optional<QString> newFilepath; // absent for a deleted file
    std::optional<FileMode> oldFileMode;
    std::optional<FileMode> newFileMode;
    std::optional<QString> srcObject;
    std::optional<QString> dstObject;
    QStringList lines;
    std::vector<Chunk> chunks;
    std::optional<qint64> similarity;
    FileType type = FileType::text;
    bool isMinified = false; // some line reaches 10240 user-perceived characters
    // git printed bytes that are not UTF-8 (a file in Latin-1, say): every character of the texts
    // stands for one byte, so a patch written back holds the file's own bytes.
    bool bytesAsLatin1 = false;

    // A symbolic link become a file or the reverse: git keeps one entry of either kind, so such a
    // change is written and applied as the old entry's removal and the new one's creation.
    bool changesType() const
    {
        return oldFileMode && newFileMode && oldFileMode->rawValue / 10000 != newFileMode->rawValue / 10000;
    }
};

using DiffPtr = std::shared_ptr<const Diff>;

} // namespace krel
