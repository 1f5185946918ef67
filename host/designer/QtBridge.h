// Where the platform's text, colours and rasters meet Qt's.
#pragma once

#include "rtl/System.h"
#include "vcl/Graphics.h"

#include <QColor>
#include <QImage>
#include <QString>

inline QString ToQString(StringView text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline String FromQString(const QString& text)
{
    return String(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// A colour number as the screen shows it (system colours resolved).
QColor ToQColor(TColor color);

// The raster's own memory as an image, no pixel copied: $00BBGGRR in memory is the bytes
// red, green, blue and an unused one, Qt's RGBX layout. Valid while the raster keeps its
// size. The unused byte is 0, not the 255 Qt's layout promises: onto a surface with alpha,
// add the image to opaque black rather than copy it.
QImage ToQImageView(const TBitmap& bitmap);
// The raster as an image of its own, for keeping.
QImage ToQImage(const TBitmap& bitmap);
// Copies the pixels of Area from Bitmap into Image, an RGB32 image of its size that ToQImage made.
void CopyToQImage(const TBitmap& bitmap, QImage& image, const QRect& area);
