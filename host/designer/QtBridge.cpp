/*
 * Gives Qt the platform's colours and rasters, the latter as a view or a copy.
 */
#include "designer/QtBridge.h"

QColor ToQColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QImage ToQImageView(const TBitmap& bitmap)
{
    return QImage(reinterpret_cast<const uchar*>(bitmap.Pixels().data()), bitmap.Width(), bitmap.Height(),
                  qsizetype(bitmap.Width()) * 4, QImage::Format_RGBX8888);
}

QImage ToQImage(const TBitmap& bitmap)
{
    // The format conversion allocates new pixels, which frees the result from the raster.
    return ToQImageView(bitmap).convertToFormat(QImage::Format_RGB32);
}
