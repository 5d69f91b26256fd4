/*
 * Lists the commits of the selection and reads their headers in blocks as rows are displayed.
 * data() finds no header for a row and calls requestBlock, which reads the block off the interface
 * thread, stores it in headers_ and emits dataChanged, so that views ask again. setCommits starts
 * over with a new generation_, by which late results for the former list are told apart.
 */
#include "Statistics/Overview/OverviewCommitsModel.h"

#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Text/DateText.h"
#include "Jobs/OffInterface.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>

namespace krel {

OverviewCommitsModel::OverviewCommitsModel(QObject* parent) : QAbstractListModel(parent) {}

void OverviewCommitsModel::setCommits(GitModulePtr gitModule, std::vector<Sha> shas)
{
    beginResetModel();
    gitModule_ = std::move(gitModule);
    shas_ = std::move(shas);
    // One empty slot per commit: headers_ and shas_ are indexed by the same row and must keep the
    // same size.
    headers_.assign(shas_.size(), std::nullopt);
    requested_.clear();
    ++generation_;
    endResetModel();
}

const RevisionHeader* OverviewCommitsModel::header(int row) const
{
    if (row < 0 || size_t(row) >= headers_.size())
        return nullptr;
    return headers_[size_t(row)] ? &*headers_[size_t(row)] : nullptr;
}

int OverviewCommitsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shas_.size()); }

QVariant OverviewCommitsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= shas_.size())
        return {};
    if (role == shaRole)
        return shas_[size_t(index.row())].hexString();
    const RevisionHeader* found = header(index.row());
    if (!found) {
        // Other roles return nothing for an unread row without starting a read.
        if (role == Qt::DisplayRole)
            requestBlock(index.row() / blockSize);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return found->message.section(u'\n', 0, 0);
    case authorDateRole:
        return mediumDate(found->authorDate.toLocalTime().date());
    default:
        return {};
    }
}

void OverviewCommitsModel::requestBlock(int block) const
{
    // The insertion fails for a block already requested, so the many data() calls for its rows
    // start a single read.
    if (!gitModule_ || !requested_.insert(block).second)
        return;
    const size_t first = size_t(block) * blockSize;
    // The last block may be short: of 250 commits, block 2 starts at row 200 and takes 50.
    std::vector<Sha> shas(shas_.begin() + qsizetype(first),
                          shas_.begin() + qsizetype(std::min(shas_.size(), first + blockSize)));
    // data() is const and so is this method, but the result has to be written into the model when
    // it arrives.
    auto* model = const_cast<OverviewCommitsModel*>(this);
    krel::runOffInterface(
        model, [module = gitModule_, shas = std::move(shas)] { return git::log::loadRevisionHeaders(*module, shas); },
        [model, first, generation = generation_](const auto& headers) {
            // The list was replaced during the read, so these rows now belong to other commits.
            if (model->generation_ != generation)
                return;
            if (!headers.ok()) {
                logError("Cannot read the commits of the selection: " + headers.error().description());
                return;
            }
            const auto& read = headers.value();
            for (size_t i = 0; i < read.size() && first + i < model->headers_.size(); ++i)
                model->headers_[first + i] = read[i];
            emit model->dataChanged(model->index(int(first)), model->index(int(first + read.size()) - 1));
            emit model->headersRead();
        });
}

} // namespace krel
