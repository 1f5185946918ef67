#include "designer/QtBridge.h"

#include <algorithm>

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

void CopyToQImage(const TBitmap& bitmap, QImage& image, const QRect& area)
{
    QRect r = area & QRect(0, 0, std::min(bitmap.Width(), image.width()), std::min(bitmap.Height(), image.height()));
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uint32_t* from = bitmap.Pixels().data() + size_t(y) * size_t(bitmap.Width());
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            uint32_t c = from[x];  // $00BBGGRR
            to[x] = qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
        }
    }
}
