#pragma once

#include <QIcon>
#include <QLineEdit>

// A text field with a small icon at its leading edge and optional extra margins around the text.
class IconTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit IconTextField(QWidget* parent = nullptr);
    void setImage(const QIcon& image);
    void setMargins(int left, int right);

private:
    QAction* imageAction_ = nullptr;
};
