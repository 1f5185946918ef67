/*
 * Registers the picture dialog, which adds no properties to those of TOpenDialog.
 */
#include "vcl/ExtDlgs.h"

QEV_DEFINE_CLASS(TOpenPictureDialog, TOpenDialog)
