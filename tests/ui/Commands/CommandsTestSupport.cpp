/*
 * Lets command tests run through sheets and alerts without a user. A filter on the application
 * catches a sheet as it is shown, applies the test's properties, reports it to the fixture and
 * schedules its end with a chosen outcome. The remaining helpers build local remotes and clones,
 * answer alerts, and read the notification bar and error sheets through the tab's child widgets.
 * Since sheets and alerts can appear late, the helpers that act on alerts or the bar poll before
 * they do.
 */
#include "CommandsTestSupport.h"

#include "NotificationBar/NotificationBarController.h"
#include "Sheets/ErrorWindowController.h"

#include <QAbstractButton>
#include <QTest>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace krel::test {
namespace {

void setProperties(QObject& object, const QVariantMap& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        object.setProperty(it.key().toUtf8().constData(), it.value());
}

// Once the shown sheet has had its first turn of the event loop, as a user's choice would come.
void endSoon(KrelSheetController* sheet, KrelSheetResult outcome)
{
    // The sheet is the timer's context object, so a sheet deleted before the timer fires drops the
    // call. The result is stored before done(), because done() emits the finished signals and a
    // handler may read the result there.
    QTimer::singleShot(0, sheet, [sheet, outcome = std::move(outcome)] {
        sheet->result = outcome;
        sheet->done(outcome.kind() == KrelSheetResult::Kind::success ? QDialog::Accepted : QDialog::Rejected);
    });
}

// "RemoveTagController" is recorded as "removeTag".
QString recordedName(const QObject& sheet)
{
    // The class name includes its namespace, so only the part after the last :: is kept. Ten is
    // the length of "Controller": PushWindowController becomes PushWindow and then pushWindow,
    // while a name without that ending is not shortened.
    QString name = QString::fromLatin1(sheet.metaObject()->className()).section(QStringLiteral("::"), -1);
    name.chop(name.endsWith(QStringLiteral("Controller")) ? 10 : 0);
    name[0] = name[0].toLower();
    return name;
}

// Hands each sheet a command shows to `seen` once the command has connected its completion, and
// ends the real ones with the given outcome; the stand-ins end themselves, error sheets stay.
class SheetCatcher : public QObject {
public:
    using Seen = std::function<void(KrelSheetController*, bool real)>;
    SheetCatcher(KrelSheetResult outcome, QVariantMap properties, Seen seen)
        : outcome_(std::move(outcome)), properties_(std::move(properties)), seen_(std::move(seen))
    {
        // A filter on the application object sees the events of all widgets, so a sheet is caught
        // whoever creates it. Destroying the catcher ends this, as Qt drops the filter of a
        // deleted object.
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* sheet = qobject_cast<KrelSheetController*>(watched);
        // The marker property makes a sheet count once even if it is shown again.
        if (event->type() != QEvent::Show || !sheet || qobject_cast<ErrorWindowController*>(sheet) ||
            sheet->property(caughtProperty).toBool())
            return false;
        sheet->setProperty(caughtProperty, true);
        const bool real = !dynamic_cast<EndingSheet*>(sheet);
        if (real)
            setProperties(*sheet, properties_);
        // The callback finds the properties already applied and the end not yet scheduled.
        seen_(sheet, real);
        if (real)
            endSoon(sheet, outcome_);
        // Returning false passes the Show event on, so the sheet still opens normally.
        return false;
    }

private:
    static constexpr const char* caughtProperty = "caughtByTest";
    KrelSheetResult outcome_;
    QVariantMap properties_;
    Seen seen_;
};

} // namespace

EndingSheet::EndingSheet(KrelSheetResult outcome, QVariantMap properties) : outcome_(std::move(outcome))
{
    setProperties(*this, properties);
}

void EndingSheet::showEvent(QShowEvent* event)
{
    KrelSheetController::showEvent(event);
    endSoon(this, outcome_);
}

void CommandsTest::TearDown()
{
    // Callback and catcher go before the base class tears down, so a sheet shown during that
    // teardown is not recorded.
    onSheetMade = {};
    sheetCatcher_.reset();
    TabTest::TearDown();
}

void CommandsTest::recordSheets(KrelSheetResult outcome, QVariantMap properties)
{
    // A second call replaces the catcher with its outcome and properties, while openedSheets keeps
    // its entries.
    sheetCatcher_ = std::make_unique<SheetCatcher>(outcome, properties, [this](KrelSheetController* sheet, bool real) {
        if (real)
            openedSheets << recordedName(*sheet);
        if (onSheetMade)
            onSheetMade(sheet);
    });
}

TestRepo CommandsTest::cloneWithOrigin(Remote& remote, TempDir& folder)
{
    TestRepo seed;
    seed.commitFile("a.txt", "one\n", "first");
    // The forced rename gives the branch the name main whatever default git is configured with.
    seed.git({"branch", "-M", "main"});
    seed.git({"push", "-q", remote.bare.path(), "main"});
    remote.clonePath = folder.file("clone");
    // The -b option checks out main even if the bare repository's HEAD names another branch.
    runProgram({"git", "clone", "-q", "-b", "main", remote.bare.path(), remote.clonePath}, folder.path());
    return TestRepo::at(remote.clonePath);
}

TestRepo CommandsTest::otherClone(const Remote& remote, TempDir& folder)
{
    runProgram({"git", "clone", "-q", remote.bare.path(), folder.file("other")}, folder.path());
    return TestRepo::at(folder.file("other"));
}

bool CommandsTest::chooseInAlert(RepositoryController* controller, const QString& alertName, const QString& button)
{
    QMessageBox* alert = nullptr;
    if (!waitFor([&] { return (alert = tabOf(controller)->findChild<QMessageBox*>(alertName)) != nullptr; }))
        return false;
    // Answered alerts linger until deleted; a later one of the same name must be found anew.
    alert->setObjectName(QString());
    // The title must match exactly. The alert has lost its name by now, so after a miss a second
    // call does not find it again.
    for (QAbstractButton* candidate : alert->buttons()) {
        if (candidate->text() == button) {
            candidate->click();
            return true;
        }
    }
    return false;
}

NotificationBarController* CommandsTest::openedBar(RepositoryController* controller)
{
    auto* bar = controller->notificationBarContainer()->findChild<NotificationBarController*>();
    // A click lands only once the bar has opened to its full height: before, the point of a
    // button may still lie outside the sliding bar, and the click goes to what is below it.
    if (!bar || !waitFor([bar] {
            // Equal heights mark the end of the slide; the test for more than zero excludes a bar
            // whose two heights are both still zero.
            return bar->abortButton()->isVisible() && bar->targetHeight() > 0 &&
                   bar->maximumHeight() == bar->targetHeight();
        }))
        return nullptr;
    return bar;
}

bool CommandsTest::abortInBar(RepositoryController* controller, const QString& button)
{
    NotificationBarController* bar = openedBar(controller);
    if (!bar)
        return false;
    QTest::mouseClick(bar->abortButton(), Qt::LeftButton);
    return chooseInAlert(controller, "abortConflictAlert", button);
}

QString CommandsTest::alertButtonTitle(RepositoryController* controller, const QString& name)
{
    auto* alert = tabOf(controller)->findChild<QMessageBox*>(name);
    return alert && !alert->buttons().isEmpty() ? alert->buttons().front()->text() : QString();
}

int CommandsTest::errorSheetCount(RepositoryController* controller)
{
    // The search is recursive, so error sheets below another sheet of the tab count too.
    return int(tabOf(controller)->findChildren<ErrorWindowController*>().size());
}

QString CommandsTest::lastErrorText(RepositoryController* controller)
{
    const auto sheets = tabOf(controller)->findChildren<ErrorWindowController*>();
    return sheets.isEmpty() ? QString() : sheets.last()->error().description();
}

std::string CommandsTest::trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace krel::test
