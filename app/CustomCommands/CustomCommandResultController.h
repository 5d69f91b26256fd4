#pragma once

#include "Runs/Output/GitResponse.h"
#include "Sheets/KrelSheetController.h"

class QPlainTextEdit;
class QTimer;

namespace krel {

// What a script or program printed, or why it could not run.
class CustomCommandResultController : public KrelSheetController {
    Q_OBJECT
public:
    CustomCommandResultController(QString customCommandName, QString actionPath, GitResponse response,
                                  QWidget* parent = nullptr);

    QPlainTextEdit* outputTextView() const { return outputTextView_; }
    // The text the view shows once it has taken all of it.
    const QString& outputText() const { return output_; }
    bool isOutputComplete() const;

    static QString outputText(const GitResponse& response, const QString& actionPath);

private:
    void appendNextChunk();

    QPlainTextEdit* outputTextView_;
    QTimer* chunkTimer_;
    QString output_;
    qsizetype shown_ = 0;
};

} // namespace krel
