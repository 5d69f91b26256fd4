#pragma once

#include <QString>

class QCoreApplication;
class QWidget;

namespace krel::test {

// Whether a button's title names an answer that destroys work or trusts a peer.
bool namesARiskyAnswer(const QString& title);

// What is wrong with the answers of a shown dialog: one whose answer deletes, removes, drops,
// discards, resets, overwrites, forces, skips or trusts asks through Confirmation, whose safe answer
// is the default and holds the keys. Empty when nothing is.
QString unsafeAnswers(const QWidget& dialog);

// From now on every dialog the application shows is looked at once it is up, and the running case
// fails on one `unsafeAnswers` finds fault with.
void watchEveryDialog(QCoreApplication& application);

} // namespace krel::test
