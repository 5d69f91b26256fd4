#pragma once

#include "UI/RevisionsDataSource.h"

#include <QAbstractTableModel>
#include <QPalette>

// The revision table's rows: one per visible row of the data source, decorated as the view
// asks for them, so a list of a million commits costs nothing until it is scrolled.
class RevisionTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Subject, Author, ShaColumn, Date, ColumnCount };
    // The row's DecoratedRevision, as a pointer that lives as long as the data source keeps it.
    static constexpr int DecoratedRevisionRole = Qt::UserRole + 1;

    explicit RevisionTableModel(RevisionsDataSource& source, QObject* parent = nullptr);

    RevisionsDataSource& source() const { return source_; }
    // The view's palette, for the colours that follow the light or dark appearance.
    void setPalette(const QPalette& palette) { palette_ = palette; }
    DecoratedRevision* decoratedRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A stash made by git with a message of its own reads "On <branch>: <message>": show the message.
    static QString subjectText(const QString& message, bool isStash);
    static QString dateText(const QDateTime& date);

private:
    QString text(const DecoratedRevision& row, int column) const;

    RevisionsDataSource& source_;
    QPalette palette_;
};
