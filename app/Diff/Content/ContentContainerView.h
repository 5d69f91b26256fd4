#pragma once

#include <QPointer>
#include <QWidget>

// A plain container with one replaceable child that fills it.
class ContentContainerView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    QWidget* childView() const { return childView_; }
    // The child before is removed first.
    void setChildView(QWidget* view);
    // Removes the child from the container; a child that left it already is only forgotten.
    void removeChildView();
    void clear() { removeChildView(); }

private:
    QPointer<QWidget> childView_;
};
