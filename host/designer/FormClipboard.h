// Components on the clipboard as form text ("object Button1: TButton … end"), as form
// designers put them there: a text editor shows what was copied, and another form, or
// another designer, can take it back.
#pragma once

#include "rtl/Classes.h"
#include "rtl/Types.h"
#include "formfile/FormFile.h"

#include <string>
#include <vector>

// The objects of Components (each with what it holds) as the form Root would write them, in
// the canonical layout, one after the other.
std::string ComponentsText(const std::vector<TComponent*>& components, const TComponent* root);

// The objects of a clipboard's text, as the children of the root of the tree returned, ready
// to be read into Parent on the form Root (TOpenForm::AddObjects):
// - each has a name that the form has not (Button1 becomes the first free of Button2, …), and
//   references among them follow the new names;
// - they keep their places relative to each other; the first lands at At when one is given
//   (a paste under the mouse), else where they were, moved 8 pixels right and down as often as
//   it takes for none to lie on a component of Parent at the same place; where they would
//   show nothing of themselves in Parent's client area, they come in as far as it takes;
// - they take no tab order of their own: each comes after Parent's controls.
// EReadError when the text holds no objects.
TFormFile PastedObjects(const std::string& clipboard, const TComponent* root, const TComponent* parent, const TPoint* at);
