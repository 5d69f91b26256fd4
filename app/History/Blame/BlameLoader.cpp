#include "History/Blame/BlameLoader.h"

#include "Git/Commands/Blame/IncrementalBlame.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Diff/DiffInspection.h"

namespace krel {

namespace {

DiffPtr textDiffOf(const DiffContentPtr& content)
{
    const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content.get());
    if (!parsed || !parsed->diff() || parsed->diff()->type != Diff::FileType::text ||
        isLfsPointerDiff(*parsed->diff()))
        return nullptr;
    return parsed->diff();
}

} // namespace

void BlameLoader::run(const GitModulePtr& gitModule, const BlameArgs& args, const std::shared_ptr<JobMonitor>& monitor,
                      const Sink& sink)
{
    const auto canceled = [&] { return monitor && monitor->isCanceled(); };
    const auto changes = git::revisions::fileDiff(
        gitModule, RevisionDiffTarget::Revision(args.sha), args.diffedFile(), 1, false, true, monitor);
    if (canceled())
        return;
    if (!changes.ok()) {
        sink.failed(changes.error());
        return;
    }
    const DiffPtr diff = textDiffOf(changes.value());
    if (!diff) {
        sink.notText();
        return;
    }
    sink.diff(diff);
    const auto blame = git::blame::incremental(*gitModule, args.parentPath(), args.sha.hexString() + u'~',
                                               monitor, sink.chunks);
    if (canceled())
        return;
    if (!blame.ok()) {
        sink.failed(blame.error());
        return;
    }
    sink.finished();
}

} // namespace krel
