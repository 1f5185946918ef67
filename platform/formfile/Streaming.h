// Form resources, the layouts that the program's own forms are made from: read strictly into
// a component, and components written in the canonical layout; and the integer constants
// that form files give by name. The reading itself is formfile/ComponentReader.h, what is written
// of a component formfile/ComponentWriter.h; a person's form files open as documents
// (host/common/FormDocument.h).
#pragma once

#include "formfile/ComponentReader.h"
#include "formfile/FormFile.h"
#include "rtl/Classes.h"

#include <string>
#include <string_view>

// Integer types whose values form files give by name (TColor: clRed; a font's charset:
// DEFAULT_CHARSET). The layer that declares such a type registers its names before any value
// of it is read (a registration for the same type replaces the earlier).
using TIdentToInt = bool (*)(StringView ident, int& value);
using TIntToIdent = bool (*)(int value, String& ident);
void RegisterIntegerConsts(PTypeInfo type, TIdentToInt identToInt, TIntToIdent intToIdent);
// The value of Ident, or the identifier of Value, for a type registered here; false, with the
// result untouched, when the type has no constants or none of that name or value.
bool IdentToIntegerConst(PTypeInfo type, StringView ident, int& value);
bool IntegerConstToIdent(PTypeInfo type, int value, String& ident);

// Fills an existing Root from a form resource (a form class calls this from its
// constructor): Root's own properties and events come from the resource's root object, its
// children are created and owned by Root. The root object's class must be Root's class or
// one of its ancestors. Strict, as a resource is part of the program: malformed text, an
// unknown class or property, a value of the wrong kind or a method Root doesn't publish
// raise EReadError naming the line; what was created until then stays owned by Root, whose
// creator destroys it.
void ReadComponentResource(TComponent* Root, std::string_view text);

// Root and the components it owns as form text in the canonical layout (properties that
// differ from their defaults only).
std::string WriteComponentResource(TComponent* Root);
