#pragma once

#include "About/LegalInfoController.h"

#include <QDialog>
#include <QPointer>

class QLabel;

namespace krel {

class HyperlinkTextField;
class ReferenceTextField;

// "About Krel": the version, the makers' web site, the notice with this year and a link to the
// legal notice, which opens as a sheet on this window.
class AboutController : public QDialog {
    Q_OBJECT
public:
    explicit AboutController(QWidget* parent = nullptr);

    // "Version 3.0", from the application's version; hidden when it has none.
    QLabel* versionTextField() const { return versionTextField_; }
    HyperlinkTextField* websiteTextField() const { return websiteTextField_; }
    QLabel* copyrightLabel() const { return copyrightLabel_; }
    ReferenceTextField* legalReferenceLabel() const { return legalReferenceLabel_; }
    LegalInfoController* legalInfoController() const { return legalInfoController_; }

    // The notice line for a year of the Gregorian calendar.
    static QString copyrightText(int year);

private:
    void showLegalInfo();

    QLabel* versionTextField_;
    HyperlinkTextField* websiteTextField_;
    QLabel* copyrightLabel_;
    ReferenceTextField* legalReferenceLabel_;
    QPointer<LegalInfoController> legalInfoController_;
};

} // namespace krel
