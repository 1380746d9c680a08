// Between the dialogs and their window-system side (not for use outside
// platform/ui).
#pragma once

#include <QString>

class CDialog;

// Gives the dialog's window its font and client size and routes the keys
// of the windows inside it to the dialog keyboard.
void VlPrepareDialogWindow(CDialog* dialog, const char* faceName, int pointSize, int width,
                           int height);
// The dialog's window is going.
void VlForgetDialog(CDialog* dialog);
// Shows the dialog as the active window with the keyboard focus inside.
void VlActivateDialog(CDialog* dialog);
// The family a dialog font's face stands for here.
QString VlDialogFamily(const char* face);
// Keeps the dialog above its owner's window without being its child.
void VlSetDialogOwner(CDialog* dialog, CWnd* owner);
