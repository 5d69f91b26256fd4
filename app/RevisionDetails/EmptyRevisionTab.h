#pragma once

#include "RevisionDetails/RevisionDetailsTabItem.h"

#include <QWidget>

namespace krel {

// A tab whose views are not there yet: it takes the details and shows nothing.
class EmptyRevisionTab : public QWidget, public RevisionDetailsTabItem {
    Q_OBJECT
public:
    explicit EmptyRevisionTab(QWidget* parent = nullptr) : QWidget(parent) {}
    using QWidget::show;
    QWidget* tabView() override { return this; }
    void show(const GitModulePtr&, const FullRevisionDetailsPtr&, const std::shared_ptr<const RevisionDiffTarget>&) override {}
};

} // namespace krel
