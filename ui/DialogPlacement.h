// Where the window's dialogs appear: centred on the main window, frame
// included, whatever the window manager does with a transient window.
#pragma once

class QWidget;

namespace varnolix {

// Keeps Dialog centred on Owner's window each time it is shown: the centre of
// Dialog's frame on the centre of the owner's frame.
void CentreOnOwner(QWidget* Dialog, const QWidget* Owner);

}  // namespace varnolix
