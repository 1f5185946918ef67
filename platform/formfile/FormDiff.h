// What changed from one version of a form file to another, by objects and properties, one
// line a change, for a person to read:
//   + btnHelp: TButton in Panel1          an object added (its properties follow as "+" lines)
//   - btnOld: TButton in Panel1           an object removed
//   ~ Button1: renamed to btnOK           its name, class ("class TButton -> TBitBtn"), kind
//                                         ("object -> inherited") or order index changed
//   > Label1: moved from Panel1 to Panel2 another parent, or another place among its siblings
//   ~ btnOK.Caption: 'OK' -> 'Go'         a property changed, added (+) or removed (-)
//   ~ ListView1.Columns[1].Width: 50 -> 80, + ListView1.Columns[2], - ListView1.Columns[0]
// Objects are matched as the merge matches them (vcl/FormMatch.h); layout alone (line
// breaks, indentation, how a value is spelt) is no change.
#pragma once

#include "formfile/FormFile.h"

#include <vector>

// The changes from Old to New, in the order of New's objects and then the removed ones;
// none when they hold the same objects and values. A missing form (a file added or deleted)
// is one without objects.
std::vector<String> DiffForms(const TFormFile* old, const TFormFile* now);

// A value on one line: strings quoted as the format spells them, binary data as its size
// and a hash, a collection as its count of items.
String FormValueSummary(const TFormValue& value);
