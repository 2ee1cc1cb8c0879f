// Answering real modal dialogs in tests.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Runs Act on the next modal dialog as soon as it shows and has been made the
// active window (the platform activates a window, and gives its focus, a little
// after showing it; on a busy machine a check of the focus would otherwise
// race it), and closes the dialog if Act did not (a failed check), so that a
// test never hangs. A dialog that is never activated is acted on after 5 s.
inline void WhenModal(std::function<void(QWidget*)> Act) {
  auto* Timer = new QTimer;
  Timer->setInterval(10);
  auto Waited = std::make_shared<int>(0);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Act, Waited] {
    QWidget* W = QApplication::activeModalWidget();
    if (!W || !W->isVisible()) return;
    if (!W->isActiveWindow() && ++*Waited < 500) return;
    Timer->stop();
    Timer->deleteLater();
    QPointer<QWidget> Guard(W);
    Act(W);
    if (Guard && Guard->isVisible()) Guard->close();
  });
  Timer->start();
}
