/*
 * Presents the data source to Qt's views as a flat, read-only table. The source's reset and
 * rowsChanged signals become model signals; in return the views ask data() for one role at a time,
 * which fetches the decorated row and derives text, colour, font or highlight from it. The sha and
 * stash state come from the graph, while author, date and subject need the revision header, so a
 * row can be shown in part before its header is there. Delegates get the whole row through a role
 * of its own.
 */
#include "RevisionList/RevisionTableModel.h"

#include "Appearance/Theme.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "platform/Gui/DesignConsts.h"

#include <QFont>
#include <QLocale>

namespace krel {

namespace {

// What a screen reader says of a row's subject: the labels and HEAD the graph draws beside it.
QString spokenSubject(const QString& subject, const DecoratedRevision& row)
{
    // The parts are joined with commas, for example "Fix crash, HEAD, current branch main, tag
    // v1".
    QStringList parts{subject};
    if (row.isHead)
        parts << QStringLiteral("HEAD");
    for (const DecoratedReference& label : row.references) {
        const Reference* reference = label.reference.get();
        // A null reference fails each cast and the last test, so it adds nothing.
        if (const auto* branch = dynamic_cast<const LocalBranch*>(reference))
            parts << (branch->isActive() ? QStringLiteral("current branch %1") : QStringLiteral("branch %1")).arg(branch->name());
        else if (dynamic_cast<const RemoteBranch*>(reference))
            parts << QStringLiteral("remote branch %1").arg(reference->name());
        else if (dynamic_cast<const Tag*>(reference))
            parts << QStringLiteral("tag %1").arg(reference->name());
        else if (reference)
            parts << reference->name();
    }
    if (row.revisionVisualGraph->isStash(row.row))
        parts << QStringLiteral("stash");
    // An empty subject or name would otherwise be read as a stray comma.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

} // namespace

RevisionTableModel::RevisionTableModel(RevisionsDataSource& source, QObject* parent)
    : QAbstractTableModel(parent)
    , source_(source)
{
    // A reset makes views drop their selection and persistent indexes, so whoever wants to keep a
    // selection must remember commits and not rows.
    connect(&source_, &RevisionsDataSource::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&source_, &RevisionsDataSource::rowsChanged, this, [this](const std::vector<int64_t>& rows) {
        if (rows.empty())
            return;
        // Rows arrive in ascending runs: one signal per run.
        size_t first = 0;
        // The loop goes one step past the end so that the last run is closed too. Rows 3, 4, 5, 9
        // give one signal for 3 to 5 at i = 3 and one for 9 alone at i = 4.
        for (size_t i = 1; i <= rows.size(); ++i) {
            if (i == rows.size() || rows[i] != rows[i - 1] + 1) {
                emit dataChanged(index(int(rows[first]), 0), index(int(rows[i - 1]), ColumnCount - 1));
                first = i;
            }
        }
    });
}

DecoratedRevision* RevisionTableModel::decoratedRevision(const QModelIndex& index)
{
    // Asking through the role needs no model pointer. An invalid index yields an empty variant,
    // which comes out as null, so callers must check.
    return static_cast<DecoratedRevision*>(index.data(DecoratedRevisionRole).value<void*>());
}

DecoratedRevision* RevisionTableModel::decoratedRow(int row) const
{
    return source_.decorated(row).get();
}

int RevisionTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children: a valid parent gets 0 rows, as Qt expects of a table.
    return parent.isValid() ? 0 : int(source_.rowCount());
}

int RevisionTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

Qt::ItemFlags RevisionTableModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QVariant RevisionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Subject: return QStringLiteral("Subject");
    case Author: return QStringLiteral("Author");
    case ShaColumn: return QStringLiteral("Sha");
    case Date: return QStringLiteral("Date");
    default: return {};
    }
}

QString RevisionTableModel::subjectText(const QString& message, bool isStash)
{
    // Only the first ": " is cut, so "On main: fix: typo" becomes "fix: typo". A message starting
    // with "WIP" stays whole, as does one without the separator.
    if (!isStash || message.startsWith(QStringLiteral("WIP")))
        return message;
    const qsizetype colon = message.indexOf(QStringLiteral(": "));
    return colon < 0 ? message : message.mid(colon + 2);
}

QString RevisionTableModel::dateText(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    // Calendar days are counted, not spans of 24 hours: a commit from 23:50 seen at 00:10 is
    // already "Yesterday". A date in the future gives a negative count and falls through to the
    // full date.
    const qint64 days = local.date().daysTo(QDate::currentDate());
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (days == 0)
        return QStringLiteral("Today at %1").arg(time);
    if (days == 1)
        return QStringLiteral("Yesterday at %1").arg(time);
    return QStringLiteral("%1 at %2").arg(locale.toString(local.date(), QStringLiteral("d MMM yyyy")), time);
}

QString RevisionTableModel::text(const DecoratedRevision& row, int column) const
{
    const RevisionVisualGraph& graph = *row.revisionVisualGraph;
    // This comes before the header check because the graph alone knows the sha. Dropping the low
    // four bits leaves seven hex digits, padded with zeros: 0x00abcdef shows as 00abcde.
    if (column == ShaColumn)
        return QString::asprintf("%07x", graph.sha(row.row).s0 >> 4);
    if (!row.revisionHeader)
        return {};
    const RevisionHeader& header = *row.revisionHeader;
    switch (column) {
    case Subject: return subjectText(header.message.section(u'\n', 0, 0), graph.isStash(row.row));
    case Author: return header.author.name;
    case Date: return dateText(header.authorDate);
    default: return {};
    }
}

std::optional<QString> RevisionTableModel::highlightString(const DecoratedRevision& row, int column) const
{
    // The context search takes precedence over the sidebar search. It marks the subject of any
    // row, but the author and sha only of rows that are no stash. The sidebar's text is marked
    // only in subjects, for a message query, and only on commits it matched.
    const auto& contextSearch = source_.contextSearch();
    const RevisionVisualGraph& graph = *row.revisionVisualGraph;
    const bool isStash = graph.isStash(row.row);
    switch (column) {
    case Subject:
        if (contextSearch)
            return contextSearch->searchString;
        if (isStash)
            return std::nullopt;
        if (const auto& sidebar = source_.sidebarSearch; sidebar && sidebar->query.type == RevisionSearchQuery::Type::message
                                                     && sidebar->matches.contains(graph.sha(row.row)))
            return sidebar->query.searchString;
        return std::nullopt;
    case Author:
    case ShaColumn:
        if (contextSearch && !isStash)
            return contextSearch->searchString;
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool RevisionTableModel::isSearchMatch(const DecoratedRevision& row) const
{
    const auto& sidebar = source_.sidebarSearch;
    return sidebar && sidebar->matches.contains(row.revisionVisualGraph->sha(row.row));
}

QVariant RevisionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The row can be null, so this check has to come before the roles, which all dereference it.
    DecoratedRevision* row = decoratedRow(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole: return text(*row, index.column());
    case Qt::AccessibleTextRole: return index.column() == Subject ? spokenSubject(text(*row, Subject), *row) : text(*row, index.column());
    case Qt::ToolTipRole: return index.column() == Subject && row->revisionHeader ? row->revisionHeader->message : QVariant();
    case Qt::FontRole: return row->isHead ? DesignConsts::monospacedDigitBoldFont() : DesignConsts::monospacedDigitFont();
    case Qt::ForegroundRole:
        // An empty variant leaves the view's normal text colour; only unreachable commits are
        // dimmed, with the palette the view last handed over.
        return row->isReachable ? QVariant() : QVariant(Theme::shared().secondaryLabelColor.color(palette_));
    // It travels as void*, and decoratedRevision() must unwrap the same type.
    case DecoratedRevisionRole: return QVariant::fromValue(static_cast<void*>(row));
    case HighlightRole: {
        const auto highlight = highlightString(*row, index.column());
        return highlight ? QVariant(*highlight) : QVariant();
    }
    case HasMoreLinesRole: return index.column() == Subject && row->revisionHeader && row->revisionHeader->hasBody;
    case SearchMatchRole: return index.column() == Date && isSearchMatch(*row);
    case ContextSearchStringRole: {
        const auto& contextSearch = source_.contextSearch();
        return index.column() == Subject && contextSearch ? QVariant(contextSearch->searchString) : QVariant();
    }
    default: return {};
    }
}

} // namespace krel
