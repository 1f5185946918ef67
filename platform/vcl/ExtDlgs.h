// The open dialog for pictures.
#pragma once

#include "vcl/Dialogs.h"

// An open dialog that a front end may show with a preview of the chosen picture.
class TOpenPictureDialog : public TOpenDialog {
    QEV_DECLARE_CLASS(TOpenPictureDialog)
public:
    using TOpenDialog::TOpenDialog;
};
