#pragma once

#include <QObject>

class QWidget;

namespace krel {

// Makes every label with a link under a widget one Tab stop that lands on its link, and lets
// Return or Space there open the link. Left to itself a label takes one stop for itself and one
// for its link, and Return on the first goes on to the dialog's default button. Fields that act
// as links without one (`ReferenceTextField`) become Tab stops too.
class LinkLabelKeys : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool selectingLink_ = false;
};

} // namespace krel
