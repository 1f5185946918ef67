// The open and save dialogs for pictures.
#pragma once

#include "vcl/Dialogs.h"

// An open dialog that a front end may show with a preview of the chosen picture.
class TOpenPictureDialog : public TOpenDialog {
    QEV_DECLARE_CLASS(TOpenPictureDialog)
public:
    using TOpenDialog::TOpenDialog;
};

class TSavePictureDialog : public TSaveDialog {
    QEV_DECLARE_CLASS(TSavePictureDialog)
public:
    using TSaveDialog::TSaveDialog;
};
