/*
 * Builds the shared top part of an alert sheet and stores both labels in the sheet's own fields.
 * The content view must not have a layout yet, since this installs one.
 */
#include "RepositoryManager/AlertSheetText.h"

#include "Sheets/KrelSheetController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace krel {

QVBoxLayout* addAlertSheetText(KrelSheetController* sheet, const QString& message, const QString& informativeText)
{
    sheet->addApplicationIcon();
    QWidget* content = sheet->contentView();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(104, 20, 20, 12);
    sheet->messageLabel = new QLabel(message, content);
    // Changing a copy of the label's font keeps its family and size.
    QFont bold = sheet->messageLabel->font();
    bold.setBold(true);
    sheet->messageLabel->setFont(bold);
    sheet->informativeLabel = new QLabel(informativeText, content);
    sheet->informativeLabel->setWordWrap(true);
    layout->addWidget(sheet->messageLabel);
    layout->addWidget(sheet->informativeLabel);
    return layout;
}

} // namespace krel
