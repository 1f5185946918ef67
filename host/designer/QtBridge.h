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

// The raster as an image of the same size ($00BBGGRR becomes Qt's 0xffRRGGBB).
QImage ToQImage(const TBitmap& bitmap);
