// Components on the clipboard as form text ("object Button1: TButton … end"), as form
// designers put them there: a text editor shows what was copied, and another form, or
// another designer, can take it back.
#pragma once

#include "rtl/System.h"

#include <string>
#include <vector>

// The objects of the named components of a form (each with what it holds) in the
// canonical layout, one after the other; components the form text lacks are left out.
std::string ComponentsText(const std::string& formText, const std::vector<String>& names);

// FormText with the objects of Clipboard added to its root, or to the object named Parent
// when one is given. An object whose name the form (or an earlier pasted object) has
// already gets the first free name of the same stem ("Button1" becomes "Button2"), and
// references among the pasted objects follow the new names; one that would lie exactly on
// its original, in the same parent at the same Left and Top, goes 8 pixels right and down.
// Pasted receives the names of the top-level objects added. EReadError when the clipboard
// holds no object text.
std::string PasteComponentsText(const std::string& formText, const std::string& clipboard, std::vector<String>& pasted,
                                const String& parent = {});
