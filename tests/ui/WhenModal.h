// Answering real modal dialogs in tests.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs Act on the next modal dialog as soon as it shows, and closes the dialog
// if Act did not (a failed check), so that a test never hangs.
inline void WhenModal(std::function<void(QWidget*)> Act) {
  auto* Timer = new QTimer;
  Timer->setInterval(10);
  QObject::connect(Timer, &QTimer::timeout, [Timer, Act] {
    QWidget* W = QApplication::activeModalWidget();
    if (!W || !W->isVisible()) return;
    Timer->stop();
    Timer->deleteLater();
    QPointer<QWidget> Guard(W);
    Act(W);
    if (Guard && Guard->isVisible()) Guard->close();
  });
  Timer->start();
}
