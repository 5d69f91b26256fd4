#pragma once

#include <QWidget>

// A rounded, bordered box around borderless text fields.
class TextFieldContainer : public QWidget {
    Q_OBJECT
public:
    explicit TextFieldContainer(QWidget* parent = nullptr);
    double cornerRadius = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
};
