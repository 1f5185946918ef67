// The web colours: their type, their table and the conversions between colour numbers and
// colour identifier text.
#pragma once

#include "vcl/Graphics.h"

// The same 32-bit signed colour number as TColor, with type information of its own.
using TIWColor = int32_t;
PTypeInfo TypeInfoTIWColor();

using TIWColorEntry = TIdentMapEntry;

// The 143 named colours of the CSS colour module.
extern const TIWColorEntry IWColors[143];

// True with Color filled in for a web colour identifier or a platform colour identifier;
// false for every other text, number texts included.
bool IdentToIWColor(StringView ident, TIWColor& color);
// The identifier where the colour has one, else a number text that reads back to it.
String IWColorToString(TIWColor color);
// The web identifier, else the platform identifier of the colour; false when it has neither.
bool IWColorToIdent(TIWColor color, String& ident);
// Identifiers and number texts; text it can't read gives clNone.
TIWColor StringToIWColor(StringView text);
// Calls Proc for each web colour identifier, in table order.
void GetIWColorValues(const TGetStrProc& Proc);

// Lets form files give web colours by name (Color = clWebAliceBlue), as they give platform
// colours. Called by the planner layer before forms are read.
void RegisterIWColorConsts();
