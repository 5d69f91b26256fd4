/*
 * Builds the common frame once, in the constructor, inside the sheet's content view. The two
 * labels are handed to the sheet through messageLabel and informativeLabel, where callers set
 * their texts, while the icon and the body column are fetched from this object. The widgets and
 * layouts belong to Qt parents, so the object itself can be a short-lived local.
 */
#include "CustomCommands/AlertSheetLayout.h"

#include "Sheets/KrelSheetController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace krel {

AlertSheetLayout::AlertSheetLayout(KrelSheetController* sheet)
{
    sheet->createStatusRow();
    QWidget* content = sheet->contentView();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(20, 20, 20, 8);
    icon_ = new QLabel(content);
    icon_->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon_->setFixedSize(64, 64);
    icon_->setAlignment(Qt::AlignTop);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addSpacing(16);
    auto* column = new QVBoxLayout;
    auto* message = new QLabel(content);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* informative = new QLabel(content);
    informative->setWordWrap(true);
    informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message);
    column->addWidget(informative);
    body_ = new QVBoxLayout;
    // The stretch factor lets the body, not the labels, take the spare height.
    column->addLayout(body_, 1);
    row->addLayout(column, 1);
    sheet->messageLabel = message;
    sheet->informativeLabel = informative;
}

} // namespace krel
