#pragma once

class QString;
class QVBoxLayout;

namespace krel {

class KrelSheetController;

// The application icon, a bold message and the informative text below it, as the repository
// manager's small sheets show them; returns the column for what follows.
QVBoxLayout* addAlertSheetText(KrelSheetController* sheet, const QString& message, const QString& informativeText);

} // namespace krel
