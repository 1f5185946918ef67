// What is the same thing in two versions of a form file: objects by their name, which is
// unique among the names of the form (or of the frame an object belongs to), a renamed one
// by its class and properties; collection items by their place among the items alike.
// Diff and merge stand on this; everything here works on trees read from text, whose
// nodes are spans of their file's text (a binary form is compared as its text, whose white
// space is layout, where a stream's bytes that look like it are not).
#pragma once

#include "formfile/FormFile.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The text of a node as read, from the space before it to its last byte: an object up to its
// "end", a property up to the end of its value, an item up to its "end".
std::string_view ObjectText(const TFormObject& object);
std::string_view PropertyText(const TFormProperty& prop);
std::string_view ItemText(const TFormItem& item);
// The span of an object's properties: from its head to its first child or its "end".
std::string_view PropertiesText(const TFormObject& object);

// Whether two texts of the format are the same but for their line breaks and indentation:
// white space that holds a line break matches any other that holds one.
bool SameExceptLayout(std::string_view a, std::string_view b);
// The text with every such run of white space made one "\n", for numbering and hashing.
std::string WithoutLayout(std::string_view text);

// Whether two properties (either may be absent) have the same name and the same value.
bool SameFormProperty(const TFormProperty* a, const TFormProperty* b);

// The objects of a form in order, each before its children.
class TFormObjectList {
public:
    struct TEntry {
        const TFormObject* Object = nullptr;
        int Parent = -1;    // −1 for the root
        int Scope = -1;     // the frame (an inline object) whose names this name is among; −1: the form's
        int Position = 0;   // among its parent's children
        int Indent = 0;     // the spaces before its keyword
        std::string Key;    // what tells it apart in its scope: its name in upper case
    };

    TFormObjectList() = default;  // no form
    explicit TFormObjectList(const TFormObject& root);

    const std::vector<TEntry>& Entries() const { return FEntries; }
    size_t size() const { return FEntries.size(); }
    const TEntry& operator[](size_t i) const { return FEntries[i]; }
    // The entry with Key in Scope, or −1.
    int Find(int scope, const std::string& key) const;
    // Its name as a person reads it: within a frame, "Frame1.Button1".
    String PathOf(int entry) const;

private:
    void Add(const TFormObject& object, int parent, int position);
    std::vector<TEntry> FEntries;
    std::unordered_map<std::string, int> FByKey;  // scope and key
};

// For each entry of Side, the entry of Base that it is, or −1 for an object Side added. The
// roots are each other; an object is the one with its name in the same scope, else a renamed
// one of the same class with at least half of its properties alike.
std::vector<int> MatchFormObjects(const TFormObjectList& base, const TFormObjectList& side);

// For each item of Side, the item of Base it is, or −1 for an item Side added: the items
// alike as far as they keep their order, then among the others those in a changed item's
// place (as many between the same neighbours) or with at least half of their properties alike.
std::vector<int> MatchFormItems(const std::vector<TFormItem>& base, const std::vector<TFormItem>& side);
