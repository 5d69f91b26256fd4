#pragma once

#include "Git/Repository/RepositoryData.h"

#include <QStringList>
#include <QWidget>

class QLabel;

namespace krel {

class ReferenceTextField;
class TruncatingLabel;

// The thin bar above the revision list that says the list does not show the plain history: it
// is filtered to some references, or it shows the reflog. Its link leaves that mode. Collapsed to
// no height while neither mode is on.
class RevisionListStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int totalHeight = 24;

    explicit RevisionListStatusBar(QWidget* parent = nullptr);

    QWidget* contentView() const { return contentView_; }
    QLabel* headerLabel() const { return headerLabel_; }
    TruncatingLabel* statusLabel() const { return statusLabel_; }
    ReferenceTextField* cancelReferenceTextField() const { return cancelReferenceTextField_; }
    int heightConstraint() const { return heightConstraint_; }
    const QStringList& references() const { return references_; }

    // "'main', 'origin/'": each entry without its "refs/…/" prefix, in single quotes.
    static QString statusText(const QStringList& references);

    // A data delivery of the tab: recomputes the mode from the loaded data.
    void repositoryDataUpdated(const RepositoryDataPtr& data);

signals:
    // The bar's height changed: the list below lays itself out again.
    void heightChanged();
    // The link was clicked in reflog mode, or while the list is filtered.
    void exitReflogRequested();
    void clearFilterRequested();

private:
    void setHeightConstraint(int height);
    void leaveMode();

    RepositoryDataPtr data_;
    QWidget* contentView_;
    QLabel* headerLabel_;
    TruncatingLabel* statusLabel_;
    ReferenceTextField* cancelReferenceTextField_;
    int heightConstraint_ = 0;
    QStringList references_;
};

} // namespace krel
