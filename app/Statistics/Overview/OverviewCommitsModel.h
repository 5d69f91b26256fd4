#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <QAbstractListModel>

#include <optional>
#include <set>
#include <vector>

namespace krel {

// The commits of the overview's selection, newest first. A row's header (author, date, subject)
// is read in a block with its neighbours when the row is first shown, so that a selection of a
// million commits costs only the rows on screen.
class OverviewCommitsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { authorDateRole = Qt::UserRole + 1, shaRole };
    static constexpr int blockSize = 100;

    explicit OverviewCommitsModel(QObject* parent = nullptr);

    void setCommits(krel::GitModulePtr gitModule, std::vector<krel::Sha> shas);
    const std::vector<krel::Sha>& shas() const { return shas_; }
    // Null until the row's block has been read.
    const krel::RevisionHeader* header(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void headersRead();

private:
    void requestBlock(int block) const;

    krel::GitModulePtr gitModule_;
    std::vector<krel::Sha> shas_;
    std::vector<std::optional<krel::RevisionHeader>> headers_;
    mutable std::set<int> requested_;
    quint64 generation_ = 0;
};

} // namespace krel
