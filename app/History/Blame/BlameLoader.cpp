/*
 * Gathers what one blame view shows in two git steps: the revision's diff of the whole file, then
 * the blame of that file in the parent, streamed in chunks. The diff goes to the sink before the
 * blame command starts, so a receiver has the text before the first chunk arrives. A run ends with
 * failed, notText or finished, or silently once its monitor is cancelled. A text diff without
 * hunks is first rebuilt as one block of unchanged lines, so that its lines can be blamed too.
 */
#include "History/Blame/BlameLoader.h"

#include "Git/Commands/Blame/IncrementalBlame.h"
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Diff/DiffInspection.h"

namespace krel {

namespace {

// Null covers everything that cannot be blamed by line: content that is not a parsed diff, one
// holding no diff, a type other than text, and an LFS pointer.
DiffPtr textDiffOf(const DiffContentPtr& content)
{
    const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content.get());
    if (!parsed || !parsed->diff() || parsed->diff()->type != Diff::FileType::text ||
        isLfsPointerDiff(*parsed->diff()))
        return nullptr;
    return parsed->diff();
}

// A revision that only renamed the file or changed its mode changed no line, and git shows no
// hunk: its whole text is shown unchanged instead, each line blamed in the parent like any
// context line. Null when that text is not text after all; an empty file stays without lines.
GitResult<DiffPtr> withUnchangedLines(const GitModulePtr& gitModule, const BlameArgs& args, const DiffPtr& diff,
                                      const std::shared_ptr<JobMonitor>& monitor)
{
    const ChangedFile file(std::nullopt, args.file.path(), ChangedFile::Status::modified, ChangedFile::Status::none,
                           false);
    // Compared with the empty tree every line of the file is an added one, so this diff carries
    // the complete text.
    const auto added = git::revisions::fileDiffBetween(gitModule, Sha::emptyTree().hexString(), args.sha.hexString(),
                                                       file, 1, false, true, monitor);
    if (!added.ok())
        return added.error();
    const DiffPtr text = textDiffOf(added.value());
    // Null text passes on as a successful null result, which run reports as notText; text without
    // hunks is an empty file and keeps the diff it came with.
    if (!text || text->chunks.empty())
        return text ? diff : nullptr;
    // Works on a copy, so the caller's diff keeps its own lines and chunks.
    auto unchanged = std::make_shared<Diff>(*diff);
    unchanged->lines = text->lines;
    unchanged->isMinified = text->isMinified;
    unchanged->bytesAsLatin1 = text->bytesAsLatin1;
    const qint64 count = text->lines.size();
    SubChunk lines;
    lines.preContext = {0, count};
    // Ranges run from a start up to an end that is left out: with 3 lines the leading context is 0
    // to 3 and the others are 3 to 3, hence empty.
    lines.deleted = lines.added = lines.postContext = {count, count};
    unchanged->chunks = {Chunk{1, count, 1, count, std::nullopt, {lines}}};
    return DiffPtr(unchanged);
}

} // namespace

void BlameLoader::run(const GitModulePtr& gitModule, const BlameArgs& args, const std::shared_ptr<JobMonitor>& monitor,
                      const Sink& sink)
{
    const auto canceled = [&] { return monitor && monitor->isCanceled(); };
    const auto changes = git::revisions::fileDiff(
        gitModule, RevisionDiffTarget::Revision(args.sha), args.diffedFile(), 1, false, true, monitor);
    // Cancellation is tested before the result, so a cancelled command that comes back as an error
    // is not reported as one.
    if (canceled())
        return;
    if (!changes.ok()) {
        sink.failed(changes.error());
        return;
    }
    DiffPtr diff = textDiffOf(changes.value());
    if (diff && diff->chunks.empty()) {
        const auto whole = withUnchangedLines(gitModule, args, diff, monitor);
        if (canceled())
            return;
        if (!whole.ok()) {
            sink.failed(whole.error());
            return;
        }
        diff = whole.value();
    }
    if (!diff) {
        sink.notText();
        return;
    }
    sink.diff(diff);
    // The tilde names the revision's first parent, so the file is asked for under the name it had
    // there.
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
