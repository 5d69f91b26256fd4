#pragma once

// Pasting a whole message into a subject field, the same in the commit view and the reword popover.

#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace krel::test {

// A message of several paragraphs pasted at the end of an empty subject fills both fields; after
// typed text it all stays in the subject.
inline void expectPasteFillsBothFieldsOnlyWhenEmpty(krel::CommitHeaderTextView* subject,
                                                    krel::CommitDescriptionTextView* description,
                                                    const std::function<void(const QString&)>& setMessage)
{
    const struct {
        QString before;
        QString pasted;
        QString subject;
        QString description;
    } cases[] = {
        {"", "First\n\nLast", "First", "Last"},
        {"Typed", "First\n\nLast", "TypedFirst\n\nLast", ""},
        {"", "One line", "One line", ""},
    };
    for (const auto& c : cases) {
        setMessage(c.before);
        subject->moveCursor(QTextCursor::End);
        QApplication::clipboard()->setText(c.pasted);
        subject->paste();
        EXPECT_EQ(subject->string(), c.subject) << c.pasted.toStdString();
        EXPECT_EQ(description->toPlainText(), c.description) << c.pasted.toStdString();
    }
}

} // namespace krel::test
