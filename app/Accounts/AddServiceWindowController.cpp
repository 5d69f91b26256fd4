/*
 * Shows the kinds of hosting service as tiles and leads from the chosen one to its login sheet.
 * The constructor stores each kind as a number in its model item; submit reads it back from the
 * selected item and passes it to openLoginSheet. An account from the login sheet is put in
 * outAccount and ends this sheet with success, which is where the opener picks it up.
 */
#include "Accounts/AddServiceWindowController.h"

#include "Accounts/Login/LoginSheet.h"
#include "Accounts/Login/LoginSheets.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace krel {

namespace {

// Item data role for the RemoteType as an int. It lies above Qt::UserRole, clear of the roles Qt
// uses for the icon and the text.
constexpr int kindRole = Qt::UserRole + 1;

// A logo over its name; the selected tile has a rounded accent border.
class ServiceTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The view's grid cells are 84 by 96, so a tile leaves 8 pixels across and 6 down between
    // itself and its neighbours.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {76, 90}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect tile = option.rect;
        // For a 76 by 90 tile at (0, 0) the centre is x = 37: the logo starts at (21, 6), and the
        // text at (2, 36) is 70 wide and 90 - 38 = 52 high, ending 2 pixels above the tile's lower
        // edge.
        const QRect image(tile.center().x() - 16, tile.top() + 6, 32, 32);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, image);
        const QRect text(tile.center().x() - 35, tile.top() + 36, 70, tile.height() - 38);
        // The view paints its items with one painter, so the pen and the render hint must not
        // carry over to the next tile.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, index.data().toString());
        if (option.state & QStyle::State_Selected) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            // A 2-pixel pen reaches 1 pixel to either side of its path; the inset keeps the border
            // within the tile.
            painter->drawRoundedRect(QRectF(tile).adjusted(1, 1, -1, -1), 5, 5);
        }
        painter->restore();
    }
};

} // namespace

AddServiceWindowController::AddServiceWindowController(AccountManager& accounts, QWidget* parent)
    : KrelSheetController(parent), accountManager_(accounts), model_(new QStandardItemModel(this))
{
    setWindowTitle(tr("Add Account"));
    auto* layout = new QVBoxLayout(contentView());
    layout->setContentsMargins(20, 20, 20, 10);
    layout->addWidget(new QLabel(tr("Choose the service of the account:"), contentView()));
    collectionView = new QListView(contentView());
    collectionView->setAccessibleName(tr("Services"));
    collectionView->setViewMode(QListView::IconMode);
    collectionView->setMovement(QListView::Static);
    collectionView->setResizeMode(QListView::Adjust);
    collectionView->setGridSize(QSize(84, 96));
    collectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    collectionView->setItemDelegate(new ServiceTileDelegate(collectionView));
    collectionView->setMinimumSize(380, 210);
    layout->addWidget(collectionView);
    createStatusRow();
    submitButton->setText(tr("Log in"));

    // The tiles appear in this order.
    services_ = {RemoteType::Bitbucket, RemoteType::BitbucketServer, RemoteType::Gitea, RemoteType::GitHub,
                 RemoteType::GitHubEnterprise, RemoteType::GitLab, RemoteType::GitLabServer};
    for (RemoteType kind : services_) {
        auto* item = new QStandardItem(Theme::image(iconName(kind)), displayName(kind));
        item->setData(int(kind), kindRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
    // setModel gives the view its selection model, so the connection below has to come after it.
    collectionView->setModel(model_);
    connect(collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AddServiceWindowController::updateSubmitButton);
    connect(collectionView, &QListView::doubleClicked, this, [this] { submit(); });
    updateSubmitButton();
}

void AddServiceWindowController::updateSubmitButton()
{
    submitButton->setEnabled(!longOperationInProgress && isInputValid());
}

bool AddServiceWindowController::isInputValid() const
{
    return collectionView->selectionModel()->hasSelection();
}

void AddServiceWindowController::submit()
{
    // A double click comes here without passing the button, so the selection is checked again.
    const QModelIndexList selected = collectionView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    openLoginSheet(RemoteType(selected.first().data(kindRole).toInt()));
}

void AddServiceWindowController::openLoginSheet(RemoteType kind)
{
    LoginSheet* sheet = loginController(kind, nullptr);
    if (!sheet)
        return;
    sheet->setAccountManager(accountManager_);
    QPointer<AddServiceWindowController> self(this);
    connect(sheet, &KrelSheetController::sheetEnded, this, [self, sheet] {
        // Without an account this sheet stays open, and another service can be chosen.
        if (!self || !sheet->account())
            return;
        // Set before endSheet, because the accounts window reads outAccount while handling
        // sheetEnded.
        self->outAccount = sheet->account();
        self->result = KrelSheetResult::success();
        self->endSheet();
    });
    sheet->showSheet(this);
}

} // namespace krel
