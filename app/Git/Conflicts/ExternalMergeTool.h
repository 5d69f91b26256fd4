#pragma once

#include "GitValues/GitResult.h"
#include "platform/MergeTool.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace krel {

class JobMonitor;

// The external merge and diff tools on this system: their titles, where their programs are
// (on PATH or named by a desktop entry), their exact argument lists, and the detached start.
// Meld stands in for FileMerge; tools without a build for this system are not offered and load
// as Meld.
class ExternalMergeTool {
public:
    using Kind = krel::MergeTool::Kind;

    // The tool this system can offer for the stored one.
    static krel::MergeTool available(const krel::MergeTool& tool);
    static bool isOffered(Kind kind);
    static QString title(const krel::MergeTool& tool);
    // The desktop entry of a known tool, if it has one.
    static std::optional<QString> desktopId(Kind kind);

    static QStringList mergeArguments(const krel::MergeTool& tool, const QString& local, const QString& remote,
                                      const std::optional<QString>& base, const QString& output);
    static QStringList diffArguments(const krel::MergeTool& tool, const QString& local, const QString& remote);

    struct Resolved {
        krel::MergeTool tool;
        QString executable;
    };
    // The tool that will run and its program; when the chosen one is missing Meld, else the
    // first other known tool that is there; a failure saying so when none is.
    static krel::GitResult<Resolved> activeTool(const krel::MergeTool& tool, bool merge);

    // Start the tool and return; a missing tool, or one that cannot start, is an error. With
    // `pid`, the tool is started as a child of ours whose id it receives, and the caller reaps it.
    static krel::GitResult<std::monostate> merge(const krel::MergeTool& tool, const QString& remote,
                                                 const QString& local, const QString& output,
                                                 const std::optional<QString>& base, qint64* pid = nullptr);
    // `remote` is the older version. The command line goes to the job's output.
    static krel::GitResult<std::monostate> diff(const krel::MergeTool& tool, const QString& remote,
                                                const QString& local, const std::shared_ptr<krel::JobMonitor>& monitor);
};

} // namespace krel
