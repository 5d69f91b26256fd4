#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace krel {

// A pop-up that edits one commit message as a subject and a description.
class RewordEditor : public QWidget {
    Q_OBJECT
public:
    explicit RewordEditor(QWidget* parent = nullptr);

    QPointer<QLineEdit> subjectField;
    QPointer<QPlainTextEdit> descriptionField;

    // Split at the first line.
    void setMessage(const QString& message);
    // The subject, and the description after an empty line when there is one.
    QString message() const;

signals:
    void submitted();
    void canceled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool answered_ = false;
};

} // namespace krel
