#include "vcl/ExtDlgs.h"

QEV_DEFINE_CLASS(TOpenPictureDialog, TOpenDialog)
QEV_DEFINE_CLASS(TSavePictureDialog, TSaveDialog)
