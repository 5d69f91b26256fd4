#include "RevisionDetails/RevisionChangedFilesOutlineView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace krel {

namespace {

constexpr int rowHeight = 22;
constexpr int iconSide = 16;
constexpr int arrowWidth = 16;

enum Role { expandedRole = Qt::UserRole + 1, typeIconRole };

QString displayedPath(const ChangedFile& file)
{
    return file.oldPath() ? *file.oldPath() + QStringLiteral(" → ") + file.path() : file.path();
}

// Arrow, status icon, file-type icon and path, the path cut in the middle when it does not fit.
class ChangedFileRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        QRect rect = option.rect.adjusted(4, 0, -4, 0);
        QStyleOption arrow;
        arrow.rect = QRect(rect.left(), rect.top(), arrowWidth, rect.height());
        arrow.palette = option.palette;
        arrow.state = QStyle::State_Children | (index.data(expandedRole).toBool() ? QStyle::State_Open : QStyle::State_None);
        option.widget->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, painter, option.widget);
        rect.setLeft(rect.left() + arrowWidth + 2);
        const int iconTop = rect.top() + (rect.height() - iconSide) / 2;
        for (const QIcon& icon : {index.data(Qt::DecorationRole).value<QIcon>(), index.data(typeIconRole).value<QIcon>()}) {
            icon.paint(painter, QRect(rect.left(), iconTop, iconSide, iconSide));
            rect.setLeft(rect.left() + iconSide + 4);
        }
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideMiddle, rect.width());
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, text);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }
};

} // namespace

void ChangedFileHeaderModel::setHeaders(std::vector<ChangedFileHeader> headers)
{
    beginResetModel();
    headers_ = std::move(headers);
    endResetModel();
}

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
    if (!headers_.empty())
        emit dataChanged(index(0), index(int(headers_.size()) - 1), {expandedRole});
}

int ChangedFileHeaderModel::rowCount(const QModelIndex& parent) const
{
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
    setItemDelegate(new ChangedFileRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        emit contextMenuRequested(indexAt(position).row(), viewport()->mapToGlobal(position));
    });
}

void RevisionChangedFilesOutlineView::setChangedFiles(std::vector<ChangedFileHeader> headers)
{
    model_->setHeaders(std::move(headers));
    updateGeometry();
    emit changedFilesLayoutChanged();
}

QSize RevisionChangedFilesOutlineView::sizeHint() const
{
    return {QListView::sizeHint().width(), model_->rowCount() * rowHeight};
}

bool RevisionChangedFilesOutlineView::isRowExpanded(int row) const
{
    return model_->index(row).data(expandedRole).toBool();
}

void RevisionChangedFilesOutlineView::setRowExpanded(int row, bool expanded)
{
    model_->setExpanded(row, expanded);
    emit changedFilesLayoutChanged();
}

bool RevisionChangedFilesOutlineView::allRowsExpanded() const
{
    const auto& headers = model_->headers();
    return std::all_of(headers.begin(), headers.end(), [](const auto& header) { return header.expanded; });
}

void RevisionChangedFilesOutlineView::setAllRowsExpanded(bool expanded)
{
    model_->setAllExpanded(expanded);
    emit changedFilesLayoutChanged();
}

void RevisionChangedFilesOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton &&
        event->position().x() < visualRect(index).left() + 4 + arrowWidth) {
        setRowExpanded(index.row(), !isRowExpanded(index.row()));
        return;
    }
    QListView::mousePressEvent(event);
}

} // namespace krel
