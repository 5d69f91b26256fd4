/*
 * Draws changed files as list rows that grow to make room for a real diff widget. The model holds
 * which rows are expanded, the delegate paints the header strip and reserves the room below it,
 * and the view places a FileDiffView there as the row's index widget. Opening a row sends out a
 * numbered request; the owner answers through showDiff(), the diff view reports its height, and a
 * queued relayout resizes the row and the list. Heights and requests are kept by file path, not by
 * row.
 */
#include "RevisionDetails/RevisionChangedFilesOutlineView.h"

#include "RepositoryTab/RepositoryController.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace krel {

namespace {

constexpr int iconSide = 16;
constexpr int arrowWidth = 16;
constexpr int revealSide = 16;

// Qt::UserRole itself carries the file's path, so the roles defined here start one above it.
enum Role { expandedRole = Qt::UserRole + 1, typeIconRole, hoveredRole };

// A renamed or copied file shows both paths, such as "a.txt→b.txt"; other changes, or a move
// without a known old path, show the current path alone.
QString displayedPath(const ChangedFile& file)
{
    const bool moved = file.changeType() == ChangedFile::ChangeType::renamed ||
                       file.changeType() == ChangedFile::ChangeType::copied;
    return moved && file.oldPath() ? *file.oldPath() + QStringLiteral("→") + file.path() : file.path();
}

// A section: the header row (arrow, status icon, file-type icon, path cut in the middle, and the
// reveal button while hovered) above the room of the file's diff view.
class ChangedFileSectionDelegate : public QStyledItemDelegate {
public:
    explicit ChangedFileSectionDelegate(RevisionChangedFilesOutlineView* view)
        : QStyledItemDelegate(view)
        , view_(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws only the background here: text and icon are emptied because they are
        // placed by hand below, and the height is cut to the header so that a selection does not
        // colour the diff's room.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.rect.setHeight(RevisionChangedFilesOutlineView::headerRowHeight);
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        // This rectangle is the space still free, and each part drawn takes its share. The path
        // begins at 4 + 18 + 20 + 20 = 62 from the section's left edge.
        QRect rect = background.rect.adjusted(4, 0, -4, 0);
        QStyleOption arrow;
        arrow.rect = QRect(rect.left(), rect.top(), arrowWidth, rect.height());
        arrow.palette = option.palette;
        // State_Children makes the style draw an arrow at all; State_Open turns it to the expanded
        // form.
        arrow.state = QStyle::State_Children | (index.data(expandedRole).toBool() ? QStyle::State_Open : QStyle::State_None);
        option.widget->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, painter, option.widget);
        rect.setLeft(rect.left() + arrowWidth + 2);
        const int iconTop = rect.top() + (rect.height() - iconSide) / 2;
        for (const QIcon& icon : {index.data(Qt::DecorationRole).value<QIcon>(), index.data(typeIconRole).value<QIcon>()}) {
            icon.paint(painter, QRect(rect.left(), iconTop, iconSide, iconSide));
            rect.setLeft(rect.left() + iconSide + 4);
        }
        // The button's place must agree with revealButtonRect(), which tests the clicks. The space
        // is taken off before the path is shortened, so the text does not run under the button.
        if (index.row() == view_->hoveredRow()) {
            option.widget->style()->standardIcon(QStyle::SP_ArrowForward).paint(painter, QRect(rect.right() - revealSide, iconTop, revealSide, revealSide));
            rect.setRight(rect.right() - revealSide - 4);
        }
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, rect.width());
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // A collapsed row is 22 high. An expanded one is 22 + 1 + 2 = 25 until its diff reports,
        // and with a reported 300.4 it is 22 + 301 + 2 = 325. The view's sizeHint() adds up the
        // same amounts and has to change together with this.
        int height = RevisionChangedFilesOutlineView::headerRowHeight;
        if (index.data(expandedRole).toBool())
            height += int(std::ceil(view_->diffHeight(index.data(Qt::UserRole).toString())))
                      + RevisionChangedFilesOutlineView::diffLinesHeight;
        return {view_->viewport()->width(), height};
    }

    // The diff view sits below the header, with a line above and below it.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The top moves down by 23 and the bottom up by 1, so of a row of 22 + h + 2 the diff view
        // gets exactly h, with one pixel left free on either side.
        editor->setGeometry(option.rect.adjusted(0, RevisionChangedFilesOutlineView::headerRowHeight + 1, 0,
                                                 1 - RevisionChangedFilesOutlineView::diffLinesHeight));
    }

private:
    RevisionChangedFilesOutlineView* view_;
};

} // namespace

void ChangedFileHeaderModel::setHeaders(std::vector<ChangedFileHeader> headers)
{
    beginResetModel();
    headers_ = std::move(headers);
    endResetModel();
}

// A row out of range or already in the wanted state is ignored without a signal. This changes the
// flag alone; the diff view is opened or closed by the outline view.
void ChangedFileHeaderModel::setExpanded(int row, bool expanded)
{
    if (row < 0 || size_t(row) >= headers_.size() || headers_[size_t(row)].expanded == expanded)
        return;
    headers_[size_t(row)].expanded = expanded;
    emit dataChanged(index(row), index(row), {expandedRole});
}

void ChangedFileHeaderModel::setAllExpanded(bool expanded)
{
    for (auto& header : headers_)
        header.expanded = expanded;
    // One signal covers the whole range. An empty list is left out because it has no first and
    // last index to name.
    if (!headers_.empty())
        emit dataChanged(index(0), index(int(headers_.size()) - 1), {expandedRole});
}

int ChangedFileHeaderModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant ChangedFileHeaderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= headers_.size())
        return {};
    const ChangedFileHeader& header = headers_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return displayedPath(header.changedFileObject);
    // The plain current path, used to look up the diff's height; the display text would not do, as
    // it may hold two paths.
    case Qt::UserRole:
        return header.changedFileObject.path();
    case Qt::DecorationRole:
        return header.statusImage;
    case typeIconRole:
        return header.iconImage;
    case expandedRole:
        return header.expanded;
    default:
        return {};
    }
}

RevisionChangedFilesOutlineView::RevisionChangedFilesOutlineView(QWidget* parent)
    : QListView(parent)
    , model_(new ChangedFileHeaderModel(this))
{
    setModel(model_);
    setItemDelegate(new ChangedFileSectionDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no scroll bars and a fixed vertical policy the view takes the height that sizeHint()
    // returns, and the page around it does the scrolling.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, move events come only while a button is held, and the hovered row would
    // not be noticed.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it fits indexAt() as it is
    // and is mapped to the screen from the viewport.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        emit contextMenuRequested(indexAt(position).row(), viewport()->mapToGlobal(position));
    });
}

// Everything kept for the old rows is dropped before the model changes, so answers still on their
// way find no request to match. The request counter keeps running, which prevents an old number
// from matching a new list.
void RevisionChangedFilesOutlineView::setChangedFiles(std::vector<ChangedFileHeader> headers)
{
    heights_.clear();
    requests_.clear();
    rowsToOpen_.clear();
    hoveredRow_ = -1;
    // The views go with the reset.
    model_->setHeaders(std::move(headers));
    relayout();
}

QSize RevisionChangedFilesOutlineView::sizeHint() const
{
    // Three files with one diff of height 100 open give 3 * 22 + 100 + 2 = 168.
    qreal height = model_->rowCount() * headerRowHeight;
    for (const ChangedFileHeader& header : model_->headers())
        if (header.expanded)
            height += std::ceil(diffHeight(header.changedFileObject.path())) + diffLinesHeight;
    return {QListView::sizeHint().width(), int(height)};
}

bool RevisionChangedFilesOutlineView::isRowExpanded(int row) const
{
    return model_->index(row).data(expandedRole).toBool();
}

FileDiffView* RevisionChangedFilesOutlineView::diffView(int row) const
{
    return qobject_cast<FileDiffView*>(indexWidget(model_->index(row)));
}

void RevisionChangedFilesOutlineView::setRowExpanded(int row, bool expanded)
{
    if (row < 0 || row >= model_->rowCount() || isRowExpanded(row) == expanded)
        return;
    // The flag is set before the view is opened or closed, and the layout comes last because the
    // delegate's size depends on the flag.
    model_->setExpanded(row, expanded);
    expanded ? openDiffView(row) : closeDiffView(row);
    relayout();
}

bool RevisionChangedFilesOutlineView::allRowsExpanded() const
{
    const auto& headers = model_->headers();
    return std::all_of(headers.begin(), headers.end(), [](const auto& header) { return header.expanded; });
}

void RevisionChangedFilesOutlineView::setAllRowsExpanded(bool expanded)
{
    for (int row = 0; row < model_->rowCount(); ++row) {
        // Rows already in the wanted state are skipped, so an open diff is not requested again and
        // a waiting row is not queued twice.
        if (isRowExpanded(row) == expanded)
            continue;
        model_->setExpanded(row, expanded);
        if (expanded)
            rowsToOpen_.push_back(row);
        else
            closeDiffView(row);
    }
    openWaitingDiffViews();
    relayout();
}

// A commit may change thousands of files: their diff views are made a batch per turn of the
// event loop, so that the window answers while they come.
void RevisionChangedFilesOutlineView::openWaitingDiffViews()
{
    // With 100 rows waiting, 40 are opened in this call, 40 in the next turn and 20 in the one
    // after. If the queue was emptied meanwhile, by a new list for instance, the call does nothing
    // and no further one is posted.
    constexpr size_t batch = 40;
    const size_t count = std::min(batch, rowsToOpen_.size());
    for (size_t k = 0; k < count; ++k)
        openDiffView(rowsToOpen_[k]);
    rowsToOpen_.erase(rowsToOpen_.begin(), rowsToOpen_.begin() + std::ptrdiff_t(count));
    if (!rowsToOpen_.empty())
        QMetaObject::invokeMethod(this, &RevisionChangedFilesOutlineView::openWaitingDiffViews, Qt::QueuedConnection);
}

void RevisionChangedFilesOutlineView::openDiffView(int row)
{
    const ChangedFile& file = model_->headers()[size_t(row)].changedFileObject;
    // A height from an earlier opening is forgotten, so the row starts at the placeholder height
    // of 1 until this view reports.
    heights_.remove(file.path());
    auto* view = new FileDiffView;
    view->setInlineMode(true);
    view->setTarget(TextDiffView::Target::revision);
    view->setRepositoryController(repositoryController_);
    connect(view, &FileDiffView::heightReported, this, &RevisionChangedFilesOutlineView::rowHeightChanged);
    // The list takes ownership of the view here, which was made without a parent.
    setIndexWidget(model_->index(row), view);
    const int request = ++nextRequest_;
    // The request is recorded, and the view put in place, before the signal: an owner that answers
    // from within its slot then passes the check in showDiff() and finds a view to fill.
    requests_.insert(file.path(), request);
    emit diffRequested(file, request);
}

void RevisionChangedFilesOutlineView::closeDiffView(int row)
{
    // A row collapsed while it waits for its turn must leave the queue, or a later batch would
    // open a diff under a collapsed header.
    std::erase(rowsToOpen_, row);
    const QString path = model_->headers()[size_t(row)].changedFileObject.path();
    requests_.remove(path);
    heights_.remove(path);
    // Releases the diff.
    setIndexWidget(model_->index(row), nullptr);
}

void RevisionChangedFilesOutlineView::showDiff(const QString& path, int request,
                                               const std::optional<FileDiffView::Result>& result)
{
    // Numbers start at 1, so the default of -1 stands for no request. If a file was opened as
    // request 3, closed and opened again as 7, the answer to 3 is dropped.
    if (requests_.value(path, -1) != request)
        return;
    const auto& headers = model_->headers();
    for (size_t row = 0; row < headers.size(); ++row) {
        if (headers[row].changedFileObject.path() != path)
            continue;
        if (FileDiffView* view = diffView(int(row))) {
            const auto& module = repositoryController_ ? repositoryController_->document()->gitModule() : nullptr;
            // The tab width comes from the repository's settings, or is 4 without a repository,
            // and is set before the content is loaded.
            view->setTabWidth(module ? int(module->settings().values().tabWidth) : 4);
            view->setContent(result);
            view->reload();
        }
        return;
    }
}

void RevisionChangedFilesOutlineView::rowHeightChanged(const QString& path, qreal height)
{
    // Stored even when a layout is already waiting, so that the one layout uses the latest height
    // of every report before it.
    heights_.insert(path, height);
    // After Expand All a thousand diffs report their heights in a row, and each layout places
    // every row: laid out once for all the reports waiting, not once for each.
    if (relayoutPending_)
        return;
    relayoutPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the layout, so that a height reported during it can ask for another.
            relayoutPending_ = false;
            relayout();
        },
        Qt::QueuedConnection);
}

void RevisionChangedFilesOutlineView::relayout()
{
    // The first call makes the list ask the delegate for row sizes again, the second tells the
    // surrounding layout that sizeHint() has changed; the list's own height would stay behind
    // without it.
    doItemsLayout();
    updateGeometry();
    emit changedFilesLayoutChanged();
}

// The same geometry as in the delegate's paint(): 4 in from the right edge and (22 - 16) / 2 = 3
// below the row's top.
QRect RevisionChangedFilesOutlineView::revealButtonRect(int row) const
{
    const QRect rect = visualRect(model_->index(row));
    return {rect.right() - 4 - revealSide, rect.top() + (headerRowHeight - revealSide) / 2, revealSide, revealSide};
}

void RevisionChangedFilesOutlineView::clickRevealButton(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    // A copy, since a receiver of the signal may replace the list and with it the header this came
    // from. The hover is cleared first because the receiver may switch to another page.
    const ChangedFile file = model_->headers()[size_t(row)].changedFileObject;
    hoveredRow_ = -1;
    viewport()->update();
    emit revealChangedFile(file);
}

void RevisionChangedFilesOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Only a left press on the header strip opens, closes or reveals; the room below it belongs to
    // the diff.
    if (index.isValid() && event->button() == Qt::LeftButton &&
        position.y() < visualRect(index).top() + headerRowHeight) {
        if (index.row() == hoveredRow_ && revealButtonRect(index.row()).contains(position)) {
            clickRevealButton(index.row());
            return;
        }
        // The arrow and the path both open and close the diff.
        setRowExpanded(index.row(), !isRowExpanded(index.row()));
        // A press on the arrow ends here and leaves the selection alone, while one on the path
        // goes on to the base class and selects the row as well.
        if (position.x() < visualRect(index).left() + 4 + arrowWidth)
            return;
    }
    QListView::mousePressEvent(event);
}

void RevisionChangedFilesOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Over an open diff the row counts as not hovered, so the reveal button shows only for the
    // header strip. The repaint is limited to changes of row.
    const int row = index.isValid() && position.y() < visualRect(index).top() + headerRowHeight ? index.row() : -1;
    if (row != hoveredRow_) {
        hoveredRow_ = row;
        viewport()->update();
    }
}

void RevisionChangedFilesOutlineView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    if (hoveredRow_ >= 0) {
        hoveredRow_ = -1;
        viewport()->update();
    }
}

} // namespace krel
