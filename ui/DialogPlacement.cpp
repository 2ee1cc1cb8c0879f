#include "ui/DialogPlacement.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace varnolix {

namespace {

// move() places a window by the top-left corner of its frame.
void Centre(QWidget* Dialog, const QWidget* Owner) {
  const QRect Frame = Dialog->frameGeometry();
  Dialog->move(Owner->window()->frameGeometry().center() - QPoint(Frame.width() / 2, Frame.height() / 2));
}

class TCentreOnOwner : public QObject {
 public:
  TCentreOnOwner(QWidget* Dialog, const QWidget* Owner) : QObject(Dialog), Owner_(Owner) {}

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && Owner_) {
      auto* Dialog = static_cast<QWidget*>(Watched);
      Centre(Dialog, Owner_);
      // The window manager adds its frame only once the dialog is mapped.
      QTimer::singleShot(0, Dialog, [Dialog, Owner = Owner_] {
        if (Owner) Centre(Dialog, Owner);
      });
    }
    return false;
  }

 private:
  QPointer<const QWidget> Owner_;
};

}  // namespace

void CentreOnOwner(QWidget* Dialog, const QWidget* Owner) {
  if (!Dialog || !Owner) return;
  Dialog->installEventFilter(new TCentreOnOwner(Dialog, Owner));
}

}  // namespace varnolix
