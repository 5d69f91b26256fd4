/*
 * Hands a sheet's Return key and starting focus from Submit to Cancel.
 */
#include "Sheets/SafeAnswer.h"

#include "Sheets/KrelSheetController.h"

#include <QPushButton>

namespace krel {

void makeCancelTheSafeAnswer(KrelSheetController& sheet)
{
    sheet.submitButton->setDefault(false);
    // With autoDefault left on, Submit would become the default again whenever it took the focus.
    sheet.submitButton->setAutoDefault(false);
    sheet.cancelButton->setDefault(true);
    sheet.cancelButton->setFocus();
}

} // namespace krel
