#pragma once

// Repository commands driven on real tabs: sheets stand in through the commands' sheet seams, or
// the real sheets end by themselves once shown; remotes are local bare repositories.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Commands/StagingSlot.h"
#include "Sheets/KrelSheetController.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>

namespace krel {
class NotificationBarController;
}

namespace krel::test {

// A sheet that ends by itself once shown, with the result and properties it was given.
class EndingSheet : public KrelSheetController {
public:
    explicit EndingSheet(KrelSheetResult outcome, QVariantMap properties = {});

protected:
    void showEvent(QShowEvent* event) override;

private:
    KrelSheetResult outcome_;
};

// The commit view's staging slot, as the discards see it.
class RecordingStagingSlot : public StagingSlot {
public:
    bool isTaken() const override { return taken; }
    void take(std::shared_ptr<Job>) override { taken = true; }
    void release() override
    {
        taken = false;
        ++releases;
    }
    bool taken = false;
    int releases = 0;
};

class CommandsTest : public TabTest {
protected:
    void TearDown() override;

    // Every sheet the commands open is recorded by name ("removeTag" for RemoveTagController) and
    // ends with `outcome` once shown.
    void recordSheets(KrelSheetResult outcome = KrelSheetResult::cancel(), QVariantMap properties = {});
    QStringList openedSheets;
    // Called with each sheet once shown, after the command connected its completion.
    std::function<void(KrelSheetController*)> onSheetMade;

    // A clone of a fresh bare repository ("origin") holding one commit on main.
    struct Remote {
        TestRepo bare{TestRepo::Kind::Bare};
        std::string clonePath;
    };
    static TestRepo cloneWithOrigin(Remote& remote, TempDir& folder);
    // A second clone of the remote, "other" in `folder`: someone else who pushes to it.
    static TestRepo otherClone(const Remote& remote, TempDir& folder);

    // The loaded reference of that full name and kind; null when there is none.
    template <class T = krel::Reference>
    static std::shared_ptr<const T> referenceNamed(RepositoryController* controller, const QString& fullName)
    {
        for (const krel::ReferencePtr& item : controller->document()->repositoryData()->references->items()) {
            if (item->fullReference() == fullName)
                return std::dynamic_pointer_cast<const T>(item);
        }
        return nullptr;
    }

    // The sheet of that class shown on the tab (or a sheet's parent), once it is there and, for
    // a sheet that reads its data after it opens, filled.
    template <class Sheet>
    static Sheet* shownSheet(QWidget* host)
    {
        Sheet* sheet = nullptr;
        waitFor([&] {
            sheet = host->findChild<Sheet*>();
            if constexpr (requires { sheet->isLoaded(); })
                return sheet && sheet->isVisible() && sheet->isLoaded();
            return sheet && sheet->isVisible();
        });
        EXPECT_TRUE(sheet && sheet->isVisible()) << "no sheet shown";
        return sheet;
    }
    template <class Sheet>
    static Sheet* shownSheet(RepositoryController* controller)
    {
        return shownSheet<Sheet>(static_cast<QWidget*>(tabOf(controller)));
    }

    // Chooses the button of the tab's alert of that name once it is open; false when none opens.
    static bool chooseInAlert(RepositoryController* controller, const QString& alertName, const QString& button);
    // The tab's notification bar once it has slid fully open; null when it does not.
    static NotificationBarController* openedBar(RepositoryController* controller);
    // Clicks the notification bar's Abort and confirms with `button`; the abort runs on after.
    static bool abortInBar(RepositoryController* controller, const QString& button);
    // The confirming button's title of the open alert of that name.
    static QString alertButtonTitle(RepositoryController* controller, const QString& name);
    // The error sheets shown on the tab so far.
    static int errorSheetCount(RepositoryController* controller);
    static QString lastErrorText(RepositoryController* controller);

    static std::string trimmed(std::string text);

private:
    std::unique_ptr<QObject> sheetCatcher_;
};

} // namespace krel::test
