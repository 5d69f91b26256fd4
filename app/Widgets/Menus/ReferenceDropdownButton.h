#pragma once

#include "Git/Refs/Reference.h"
#include "Git/Remotes/Remote.h"

#include <QWidget>

class QComboBox;

namespace krel {

// A pop-up list of references with an icon for each kind, narrowed to name prefixes.
class ReferenceDropdownButton : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceDropdownButton(QWidget* parent = nullptr);

    // Space-separated prefixes of full reference names; empty lets every reference through.
    QString filter;
    QList<krel::ReferencePtr> references;
    QList<krel::Remote> remotes;

    // The owner sets the three fields above, then calls it.
    void reloadItems();
    QIcon remoteImage(const QString& remoteName) const;
    krel::ReferencePtr selectedReference() const;

    QComboBox* referencesPopUpButton() const { return popUp_; }

private:
    QComboBox* popUp_;
};

} // namespace krel
