#include "iwcolor/Iwcolor.h"

#include "formfile/Streaming.h"

// The bounds take in negative numbers as well, since the colour is a signed 32-bit number and a
// range starting at zero would shut half of them out.
PTypeInfo TypeInfoTIWColor()
{
    // Built once, on the first call, and kept until the program ends, so the pointer is the same
    // every time and callers don't own it.
    static const TTypeInfo info{TTypeKind::tkInteger, u"TIWColor", MinInt, MaxInt};
    return &info;
}

// The named colours of CSS Color Module Level 4 in its alphabetical order, as $00BBGGRR.
// Of the seven names that CSS also spells with "grey", only the two in everyday use (grey,
// lightgrey) are kept beside their "gray" twins; the five compound ones (darkgrey,
// darkslategrey, dimgrey, lightslategrey, slategrey) are left out, which makes 143.
// Identifiers are "clWeb" and the name in camel case, so that none of them is also a
// platform identifier (clAqua is the platform's, clWebAqua the web colour's).
const TIWColorEntry IWColors[143] = {
    {0xFFF8F0, u"clWebAliceBlue"},
    {0xD7EBFA, u"clWebAntiqueWhite"},
    {0xFFFF00, u"clWebAqua"},
    {0xD4FF7F, u"clWebAquamarine"},
    {0xFFFFF0, u"clWebAzure"},
    {0xDCF5F5, u"clWebBeige"},
    {0xC4E4FF, u"clWebBisque"},
    {0x000000, u"clWebBlack"},
    {0xCDEBFF, u"clWebBlanchedAlmond"},
    {0xFF0000, u"clWebBlue"},
    {0xE22B8A, u"clWebBlueViolet"},
    {0x2A2AA5, u"clWebBrown"},
    {0x87B8DE, u"clWebBurlyWood"},
    {0xA09E5F, u"clWebCadetBlue"},
    {0x00FF7F, u"clWebChartreuse"},
    {0x1E69D2, u"clWebChocolate"},
    {0x507FFF, u"clWebCoral"},
    {0xED9564, u"clWebCornflowerBlue"},
    {0xDCF8FF, u"clWebCornsilk"},
    {0x3C14DC, u"clWebCrimson"},
    {0xFFFF00, u"clWebCyan"},
    {0x8B0000, u"clWebDarkBlue"},
    {0x8B8B00, u"clWebDarkCyan"},
    {0x0B86B8, u"clWebDarkGoldenrod"},
    {0xA9A9A9, u"clWebDarkGray"},
    {0x006400, u"clWebDarkGreen"},
    {0x6BB7BD, u"clWebDarkKhaki"},
    {0x8B008B, u"clWebDarkMagenta"},
    {0x2F6B55, u"clWebDarkOliveGreen"},
    {0x008CFF, u"clWebDarkOrange"},
    {0xCC3299, u"clWebDarkOrchid"},
    {0x00008B, u"clWebDarkRed"},
    {0x7A96E9, u"clWebDarkSalmon"},
    {0x8FBC8F, u"clWebDarkSeaGreen"},
    {0x8B3D48, u"clWebDarkSlateBlue"},
    {0x4F4F2F, u"clWebDarkSlateGray"},
    {0xD1CE00, u"clWebDarkTurquoise"},
    {0xD30094, u"clWebDarkViolet"},
    {0x9314FF, u"clWebDeepPink"},
    {0xFFBF00, u"clWebDeepSkyBlue"},
    {0x696969, u"clWebDimGray"},
    {0xFF901E, u"clWebDodgerBlue"},
    {0x2222B2, u"clWebFireBrick"},
    {0xF0FAFF, u"clWebFloralWhite"},
    {0x228B22, u"clWebForestGreen"},
    {0xFF00FF, u"clWebFuchsia"},
    {0xDCDCDC, u"clWebGainsboro"},
    {0xFFF8F8, u"clWebGhostWhite"},
    {0x00D7FF, u"clWebGold"},
    {0x20A5DA, u"clWebGoldenrod"},
    {0x808080, u"clWebGray"},
    {0x008000, u"clWebGreen"},
    {0x2FFFAD, u"clWebGreenYellow"},
    {0x808080, u"clWebGrey"},
    {0xF0FFF0, u"clWebHoneydew"},
    {0xB469FF, u"clWebHotPink"},
    {0x5C5CCD, u"clWebIndianRed"},
    {0x82004B, u"clWebIndigo"},
    {0xF0FFFF, u"clWebIvory"},
    {0x8CE6F0, u"clWebKhaki"},
    {0xFAE6E6, u"clWebLavender"},
    {0xF5F0FF, u"clWebLavenderBlush"},
    {0x00FC7C, u"clWebLawnGreen"},
    {0xCDFAFF, u"clWebLemonChiffon"},
    {0xE6D8AD, u"clWebLightBlue"},
    {0x8080F0, u"clWebLightCoral"},
    {0xFFFFE0, u"clWebLightCyan"},
    {0xD2FAFA, u"clWebLightGoldenrodYellow"},
    {0xD3D3D3, u"clWebLightGray"},
    {0x90EE90, u"clWebLightGreen"},
    {0xD3D3D3, u"clWebLightGrey"},
    {0xC1B6FF, u"clWebLightPink"},
    {0x7AA0FF, u"clWebLightSalmon"},
    {0xAAB220, u"clWebLightSeaGreen"},
    {0xFACE87, u"clWebLightSkyBlue"},
    {0x998877, u"clWebLightSlateGray"},
    {0xDEC4B0, u"clWebLightSteelBlue"},
    {0xE0FFFF, u"clWebLightYellow"},
    {0x00FF00, u"clWebLime"},
    {0x32CD32, u"clWebLimeGreen"},
    {0xE6F0FA, u"clWebLinen"},
    {0xFF00FF, u"clWebMagenta"},
    {0x000080, u"clWebMaroon"},
    {0xAACD66, u"clWebMediumAquamarine"},
    {0xCD0000, u"clWebMediumBlue"},
    {0xD355BA, u"clWebMediumOrchid"},
    {0xDB7093, u"clWebMediumPurple"},
    {0x71B33C, u"clWebMediumSeaGreen"},
    {0xEE687B, u"clWebMediumSlateBlue"},
    {0x9AFA00, u"clWebMediumSpringGreen"},
    {0xCCD148, u"clWebMediumTurquoise"},
    {0x8515C7, u"clWebMediumVioletRed"},
    {0x701919, u"clWebMidnightBlue"},
    {0xFAFFF5, u"clWebMintCream"},
    {0xE1E4FF, u"clWebMistyRose"},
    {0xB5E4FF, u"clWebMoccasin"},
    {0xADDEFF, u"clWebNavajoWhite"},
    {0x800000, u"clWebNavy"},
    {0xE6F5FD, u"clWebOldLace"},
    {0x008080, u"clWebOlive"},
    {0x238E6B, u"clWebOliveDrab"},
    {0x00A5FF, u"clWebOrange"},
    {0x0045FF, u"clWebOrangeRed"},
    {0xD670DA, u"clWebOrchid"},
    {0xAAE8EE, u"clWebPaleGoldenrod"},
    {0x98FB98, u"clWebPaleGreen"},
    {0xEEEEAF, u"clWebPaleTurquoise"},
    {0x9370DB, u"clWebPaleVioletRed"},
    {0xD5EFFF, u"clWebPapayaWhip"},
    {0xB9DAFF, u"clWebPeachPuff"},
    {0x3F85CD, u"clWebPeru"},
    {0xCBC0FF, u"clWebPink"},
    {0xDDA0DD, u"clWebPlum"},
    {0xE6E0B0, u"clWebPowderBlue"},
    {0x800080, u"clWebPurple"},
    {0x993366, u"clWebRebeccaPurple"},
    {0x0000FF, u"clWebRed"},
    {0x8F8FBC, u"clWebRosyBrown"},
    {0xE16941, u"clWebRoyalBlue"},
    {0x13458B, u"clWebSaddleBrown"},
    {0x7280FA, u"clWebSalmon"},
    {0x60A4F4, u"clWebSandyBrown"},
    {0x578B2E, u"clWebSeaGreen"},
    {0xEEF5FF, u"clWebSeashell"},
    {0x2D52A0, u"clWebSienna"},
    {0xC0C0C0, u"clWebSilver"},
    {0xEBCE87, u"clWebSkyBlue"},
    {0xCD5A6A, u"clWebSlateBlue"},
    {0x908070, u"clWebSlateGray"},
    {0xFAFAFF, u"clWebSnow"},
    {0x7FFF00, u"clWebSpringGreen"},
    {0xB48246, u"clWebSteelBlue"},
    {0x8CB4D2, u"clWebTan"},
    {0x808000, u"clWebTeal"},
    {0xD8BFD8, u"clWebThistle"},
    {0x4763FF, u"clWebTomato"},
    {0xD0E040, u"clWebTurquoise"},
    {0xEE82EE, u"clWebViolet"},
    {0xB3DEF5, u"clWebWheat"},
    {0xFFFFFF, u"clWebWhite"},
    {0xF5F5F5, u"clWebWhiteSmoke"},
    {0x00FFFF, u"clWebYellow"},
    {0x32CD9A, u"clWebYellowGreen"},
};

// clWebAqua is settled by the table, while clAqua, which isn't in it, goes on to IdentToColor. A
// number text fails both and is left to the caller, as StringToIWColor shows.
bool IdentToIWColor(StringView ident, TIWColor& color)
{
    return IdentToInt(ident, color, IWColors) || IdentToColor(ident, color);
}

// Web identifiers come first so that a web colour shows its own name; a value that only the
// platform names (its system colours, clNone, clDefault) gets the platform identifier.
bool IWColorToIdent(TIWColor color, String& ident)
{
    // Some numbers stand in the table under two names, such as 0xFFFF00 for clWebAqua and
    // clWebCyan. One number gives back one name, so going from name to number and back keeps the
    // colour but not always the spelling.
    return IntToIdent(color, ident, IWColors) || ColorToIdent(color, ident);
}

String IWColorToString(TIWColor color)
{
    String ident;
    // ident is used only when the lookup reports success; otherwise ColorToString gets a number
    // that neither set of names covers.
    return IWColorToIdent(color, ident) ? ident : ColorToString(color);
}

TIWColor StringToIWColor(StringView text)
{
    TIWColor color;
    // color has no starting value, so it may be returned only after one of the two calls has
    // reported success.
    if (IdentToIWColor(text, color) || TryStrToInt(text, color)) return color;
    // The result doesn't show whether the text was unreadable or really named clNone; for
    // identifiers, IdentToIWColor tells the two apart.
    return clNone;
}

void RegisterIWColorConsts()
{
    // The text-to-number function goes before the number-to-text one. The pair is tied to this
    // type's own descriptor, so a property needs TypeInfoTIWColor() to get these names.
    RegisterIntegerConsts(TypeInfoTIWColor(), IdentToIWColor, IWColorToIdent);
}

void GetIWColorValues(const TGetStrProc& Proc)
{
    // Platform names are not given, although IdentToIWColor takes them. A colour with two names is
    // reported under both, so Proc runs 143 times.
    for (const TIWColorEntry& entry : IWColors) Proc(entry.Name);
}
