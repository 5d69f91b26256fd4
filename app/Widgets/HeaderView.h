#pragma once

#include <QWidget>

// A header strip in the named colour "HeaderBackgroundColor".
class HeaderView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
