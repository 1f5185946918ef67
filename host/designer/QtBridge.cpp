#include "designer/QtBridge.h"

QColor ToQColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

QImage ToQImage(const TBitmap& bitmap)
{
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    const std::vector<uint32_t>& pixels = bitmap.Pixels();
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uint32_t* row = pixels.data() + size_t(y) * size_t(bitmap.Width());
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint32_t p = row[x];
            line[x] = qRgb(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF));
        }
    }
    return image;
}
