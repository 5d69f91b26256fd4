// Every step that destroys work or trusts a peer asks through one confirmation. The sources are
// walked for every answer that deletes, removes, drops, discards, resets, overwrites, forces,
// skips or trusts; every dialog the interface cases show is looked at once it is up (SafeAnswerWalk).

#include "ui/SafeAnswerWalk.h"
#include "ui/UiApplication.h"

#include "Sheets/Confirmation.h"
#include "Sheets/KrelSheetController.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace krel::test {
namespace {

struct Source {
    QString path;
    QString text;
    int lineOf(qsizetype offset) const { return int(text.left(offset).count(u'\n')) + 1; }
    QString at(qsizetype offset) const { return path + ":" + QString::number(lineOf(offset)); }
};

std::vector<Source> productSources()
{
    std::vector<Source> sources;
    const QString root = QStringLiteral(KREL_SOURCE_DIR "/app");
    QDirIterator files(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            sources.push_back({file.fileName().mid(root.size() + 1), QString::fromUtf8(file.readAll())});
    }
    return sources;
}

// The string literals of `code`, joined.
QString literals(const QString& code)
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList found;
    for (const auto& match : literal.globalMatch(code))
        found << match.captured(1);
    return found.join(u' ');
}

// The function the text at `offset` is in: from the closing brace at the start of a line before it
// to the next one after it.
QString functionAt(const QString& text, qsizetype offset)
{
    const qsizetype begin = text.lastIndexOf(QLatin1String("\n}"), offset);
    const qsizetype end = text.indexOf(QLatin1String("\n}"), offset);
    const qsizetype from = begin < 0 ? 0 : begin + 2;
    return text.mid(from, (end < 0 ? text.size() : end) - from);
}

// From `offset` to the end of its statement: the call's arguments, however many lines they take.
QString statementAt(const QString& text, qsizetype offset)
{
    int depth = 0;
    for (qsizetype i = offset; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'{')
            ++depth;
        else if (c == u')' || c == u'}')
            --depth;
        else if (c == u';' && depth <= 0)
            return text.mid(offset, i - offset);
    }
    return text.mid(offset);
}

TEST(ConfirmationWalkTest, EveryRiskyAnswerInTheSourcesAsksThroughConfirmation)
{
    const std::vector<Source> sources = productSources();
    ASSERT_FALSE(sources.empty());
    static const QRegularExpression submitTitle(QStringLiteral("submitButton->setText\\("));
    // An alert built anywhere but in the mechanism has no risky answer: not a standard one, not one
    // of its own titles.
    static const QRegularExpression ownAlert(QStringLiteral("new QMessageBox\\b|QMessageBox::(question|warning|critical|information)\\("));
    static const QRegularExpression ownButton(QStringLiteral("->addButton\\("));
    static const QRegularExpression riskyButton(QStringLiteral("QMessageBox::(Discard|Reset|DestructiveRole)"));
    // An alert that asks (more than one answer) about a risky step.
    static const QRegularExpression severalAnswers(QStringLiteral("QMessageBox::\\w+\\s*\\|"));
    static const QRegularExpression redefault(QStringLiteral("->setDefault\\(true\\)|->setDefaultButton\\("));
    QStringList users;
    QStringList faults;
    for (const Source& source : sources) {
        if (source.text.contains(QLatin1String("Confirmation::guard(")) || source.text.contains(QLatin1String("Confirmation::ask(")))
            users << source.path;
        // Each sheet is judged by the function that titles its answer, not by what else its file does.
        for (const auto& match : submitTitle.globalMatch(source.text)) {
            const QString title = literals(statementAt(source.text, match.capturedStart()));
            const QString function = functionAt(source.text, match.capturedStart());
            if (!namesARiskyAnswer(title))
                continue;
            const qsizetype guarded = function.indexOf(QLatin1String("Confirmation::guard("));
            if (guarded < 0)
                faults << source.at(match.capturedStart()) + ": '" + title + "' submits without Confirmation::guard";
            // The mechanism made Cancel the default; nothing after it may give that back.
            else if (function.indexOf(redefault, guarded) >= 0)
                faults << source.at(match.capturedStart()) + ": '" + title + "' makes the risky answer the default again";
        }
        if (source.path == QLatin1String("Sheets/Confirmation.cpp"))
            continue;
        for (const auto& match : ownAlert.globalMatch(source.text)) {
            const QString statement = statementAt(source.text, match.capturedStart());
            const QString function = functionAt(source.text, match.capturedStart());
            const bool asks = statement.contains(severalAnswers) || function.contains(ownButton);
            if (statement.contains(riskyButton) || (asks && namesARiskyAnswer(literals(function))))
                faults << source.at(match.capturedStart()) + ": an alert of its own asks a risky question, not through Confirmation::ask";
        }
        for (const auto& match : ownButton.globalMatch(source.text)) {
            const QString call = statementAt(source.text, match.capturedStart());
            if (call.contains(QLatin1String("QMessageBox::")) && (call.contains(riskyButton) || namesARiskyAnswer(literals(call))))
                faults << source.at(match.capturedStart()) + ": a button '" + literals(call) + "' of its own, not through Confirmation::ask";
        }
    }
    EXPECT_FALSE(users.isEmpty());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The walk of shown dialogs, tried on faults planted in real alerts and sheets on a real window:
// both the watch of every dialog and the look it takes see each fault, and nothing in a sound one.
TEST(ConfirmationWalkTest, TheWalkOfShownDialogsFailsOnEveryWayToStartOnTheRiskyAnswer)
{
    uiApplication();
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto sheetWith = [&](const QString& title, bool guarded) {
        auto* sheet = new KrelSheetController;
        sheet->createStatusRow();
        auto* column = new QVBoxLayout(sheet->contentView());
        column->addWidget(new QCheckBox(QStringLiteral("Delete even with local changes"), sheet->contentView()));
        sheet->submitButton->setText(title);
        if (guarded)
            Confirmation::guard(*sheet);
        return sheet;
    };
    struct Case {
        const char* plant;
        std::function<QDialog*()> open;
        bool faulty;
    };
    const Case cases[] = {
        {"an alert of its own, Delete the default",
         [&]() -> QDialog* {
             auto* alert = new QMessageBox(QMessageBox::Warning, QString(), QStringLiteral("Delete?"),
                                           QMessageBox::Cancel, &window);
             alert->setDefaultButton(alert->addButton(QStringLiteral("Delete"), QMessageBox::AcceptRole));
             alert->open();
             return alert;
         },
         true},
        {"a plain question that deletes, Yes the default",
         [&]() -> QDialog* {
             auto* alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete Remote"),
                                           QStringLiteral("Delete the remote 'origin'?"),
                                           QMessageBox::Yes | QMessageBox::No, &window);
             alert->setDefaultButton(QMessageBox::Yes);
             alert->open();
             return alert;
         },
         true},
        {"an alert that asks through Confirmation, then defaults to Delete",
         [&]() -> QDialog* {
             QMessageBox* alert = Confirmation::ask(&window, QStringLiteral("planted"), QStringLiteral("Delete?"), {},
                                                    QStringLiteral("Delete"), {});
             alert->setDefaultButton(qobject_cast<QPushButton*>(alert->buttons().constFirst()));
             return alert;
         },
         true},
        {"an alert whose keys start on Delete",
         [&]() -> QDialog* {
             QMessageBox* alert = Confirmation::ask(&window, QStringLiteral("planted"), QStringLiteral("Delete?"), {},
                                                    QStringLiteral("Delete"), {});
             alert->buttons().constFirst()->setFocus();
             return alert;
         },
         true},
        {"a sheet that submits Delete by default",
         [&]() -> QDialog* {
             KrelSheetController* sheet = sheetWith(QStringLiteral("Delete"), false);
             sheet->showSheet(&window);
             return sheet;
         },
         true},
        {"a guarded sheet whose keys start on its box",
         [&]() -> QDialog* {
             KrelSheetController* sheet = sheetWith(QStringLiteral("Delete"), true);
             sheet->showSheet(&window);
             sheet->findChild<QCheckBox*>()->setFocus();
             return sheet;
         },
         true},
        {"an alert through Confirmation",
         [&]() -> QDialog* {
             return Confirmation::ask(&window, QStringLiteral("sound"), QStringLiteral("Delete?"), {},
                                      QStringLiteral("Delete"), {});
         },
         false},
        {"a guarded sheet",
         [&]() -> QDialog* {
             KrelSheetController* sheet = sheetWith(QStringLiteral("Delete"), true);
             sheet->showSheet(&window);
             return sheet;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plant);
        QPointer<QDialog> dialog;
        ::testing::TestPartResultArray seen;
        {
            // What the watch of every dialog reports is caught here, not charged to this case.
            const ::testing::ScopedFakeTestPartResultReporter watch(&seen);
            dialog = c.open();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(dialog && dialog->isVisible());
        EXPECT_EQ(seen.size() > 0, c.faulty) << "the watch of shown dialogs";
        EXPECT_EQ(unsafeAnswers(*dialog).isEmpty(), !c.faulty) << unsafeAnswers(*dialog).toStdString();
        dialog->hide();
        dialog->deleteLater();
        ASSERT_TRUE(waitFor([&] { return !dialog; }));
    }
}

// Return, Space and Escape land on the safe side until the user moves to the other answer;
// there Return and Space mean it.
TEST(ConfirmationWalkTest, KeysLandOnTheSafeAnswerUntilTheUserMovesToTheOther)
{
    uiApplication();
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        std::vector<Qt::Key> keys;
        bool confirms;
    };
    const Case cases[] = {
        {{Qt::Key_Return}, false}, {{Qt::Key_Space}, false},           {{Qt::Key_Escape}, false},
        {{Qt::Key_Tab, Qt::Key_Return}, true}, {{Qt::Key_Tab, Qt::Key_Space}, true},
        {{Qt::Key_Tab, Qt::Key_Escape}, false},
    };
    for (const bool sheet : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sheet ? "sheet" : "alert") + ", keys " + std::to_string(c.keys.size()));
            bool confirmed = false;
            QPointer<QDialog> dialog;
            if (sheet) {
                auto* shown = new KrelSheetController;
                shown->createStatusRow();
                shown->submitButton->setText(QStringLiteral("Delete"));
                Confirmation::guard(*shown);
                QObject::connect(shown, &KrelSheetController::sheetEnded, [&](KrelSheetController* ended) {
                    confirmed = ended->result.kind() == KrelSheetResult::Kind::success;
                });
                shown->showSheet(&window);
                dialog = shown;
            } else {
                dialog = Confirmation::ask(&window, QStringLiteral("keys"), QStringLiteral("Delete?"), {},
                                           QStringLiteral("Delete"), [&] { confirmed = true; });
            }
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(waitFor([&] { return dialog->isVisible(); }));
            for (const Qt::Key key : c.keys)
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(), key);
            ASSERT_TRUE(waitFor([&] { return !dialog || !dialog->isVisible(); }));
            EXPECT_EQ(confirmed, c.confirms);
        }
    }
}

} // namespace
} // namespace krel::test
