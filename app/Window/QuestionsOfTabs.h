#pragma once

#include <QObject>

namespace krel {

class WindowManager;

// Every sheet, alert or prompt shown on a tab of the manager's windows, wherever it was made:
// its title names the tab's repository, and a tab in the background comes to the front with it
// (once the sheet of the tab in front is answered, when one waits there).
class QuestionsOfTabs : public QObject {
public:
    explicit QuestionsOfTabs(WindowManager& windows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowManager& windows_;
};

} // namespace krel
