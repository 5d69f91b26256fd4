#pragma once

#include "RevisionList/RevisionsDataSource.h"

#include <QAbstractTableModel>
#include <QPalette>

namespace krel {

// The revision table's rows: one per visible row of the data source, decorated as the view
// asks for them, so a list of a million commits costs nothing until it is scrolled.
class RevisionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Subject, Author, ShaColumn, Date, ColumnCount };
    // The row's DecoratedRevision, as a pointer that lives as long as the data source keeps it.
    static constexpr int DecoratedRevisionRole = Qt::UserRole + 1;
    // The text a cell highlights (a QString), or no value when it highlights nothing.
    static constexpr int HighlightRole = Qt::UserRole + 2;
    // Subject: whether the message has lines after the subject.
    static constexpr int HasMoreLinesRole = Qt::UserRole + 3;
    // Date: whether the row's commit is among the search tab's matches.
    static constexpr int SearchMatchRole = Qt::UserRole + 4;
    // Subject: the context search's text, for the graph's labels (no value without a search).
    static constexpr int ContextSearchStringRole = Qt::UserRole + 5;

    explicit RevisionTableModel(RevisionsDataSource& source, QObject* parent = nullptr);

    RevisionsDataSource& source() const { return source_; }
    // The view's palette, for the colours that follow the light or dark appearance.
    void setPalette(const QPalette& palette) { palette_ = palette; }
    DecoratedRevision* decoratedRow(int row) const;
    // The row a cell of this model stands for, as its delegates read it.
    static DecoratedRevision* decoratedRevision(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows may start a drag; the view decides what a row carries and where it may land.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A stash made by git with a message of its own reads "On <branch>: <message>": show the message.
    static QString subjectText(const QString& message, bool isStash);
    static QString dateText(const QDateTime& date);

private:
    QString text(const DecoratedRevision& row, int column) const;
    std::optional<QString> highlightString(const DecoratedRevision& row, int column) const;
    bool isSearchMatch(const DecoratedRevision& row) const;

    RevisionsDataSource& source_;
    QPalette palette_;
};

} // namespace krel
