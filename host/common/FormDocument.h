// The design document: a person's form file opened for designing, shared by the command
// line and the designer, with its one save path.
#pragma once

#include "formfile/ComponentWriter.h"
#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"
#include "vcl/UnknownControls.h"  // what a document's objects may be besides the known classes

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a new object of each class has of its own, once that class is asked about: an object
// that the designer made (from the palette, or pasted) is written with what was set on it
// and its place, never with what its class gives every new one (a button's colour), which
// reading gives back anyway.
class TMadeValues {
public:
    // Takes out of Node, the object written for Component, the properties at the values a
    // new object of its class has; its bounds stay, as form files always give them.
    void DropFrom(TFormObject& node, const TComponent* component);
    // The paths (upper case: "FONT.SIZE") that an object made anew with Component's values
    // would be written with: what the inspector shows as off its default.
    std::vector<String> Written(const TComponent* component, const TComponent* root);

private:
    // By upper-case path, the value a new object of Component's class has; nullptr when
    // there is nothing to go by (a class the list doesn't know, one that can't be made).
    const std::unordered_map<String, std::string>* Made(const TComponent* component);

    // Of each class asked about: by upper-case path, the text of the value a new object has.
    std::unordered_map<TClass, std::unordered_map<String, std::string>> FClasses;
};

// A form file opened for the designer: the tree as read plus the components made from it.
// Lenient where the resource reader is strict (TLenientReadPolicy): every object is a
// component, an object of an unknown class a TUnknownControl or TUnknownComponent that keeps
// its properties as text; a property that a known class doesn't publish is kept as text by
// its component the same way (formfile/UnknownClasses.h: KeepUnpublished), and a value that
// doesn't fit stays in the tree unapplied; both are listed in Problems and written back as
// they were until edited. Events keep the method's name without binding. Only malformed
// text refuses the file.
//
// Saving writes anew exactly what changed since reading (formfile/ComponentWriter.h: Reflect):
// a property whose value no longer reads as the component's (removed when now at its
// default), one newly set, the items of a collection that were added, changed or removed,
// components the designer added or removed, names changed; everything else byte for byte.
// The tree is kept once: what differed from it right after reading is known by a hash.
//
// An "inherited" form and an "inline" frame read over their ancestors' files (FormAncestors.h),
// which are never written: a component writes what it changes of its ancestor, and one that
// only an ancestor has gets an "inherited" object in the file once it changes.
class TFormAncestors;

class TFormDocument {
public:
    // Raises EFOpenError when the file can't be read (not a regular file, larger than
    // MaxFormFileSize) and EReadError "FILE: Line 12: expected 'end'" when it is malformed.
    static std::unique_ptr<TFormDocument> Open(const std::string& fileName);
    // The same from text in memory; FileName is used by Save and in messages.
    static std::unique_ptr<TFormDocument> FromText(std::string_view text, std::string fileName = {});
    ~TFormDocument();
    TFormDocument(const TFormDocument&) = delete;
    TFormDocument& operator=(const TFormDocument&) = delete;

    // The form's root component: owned by the document, designing, never null.
    TComponent* Root() const { return FRoot; }
    const std::string& FileName() const { return FFileName; }
    // The tree as read, brought up to date by Text and Save.
    const TFormFile& Tree() const { return FTree; }
    // The object of a component read from the file or already saved, else nullptr.
    const TFormObject* NodeOf(const TComponent* component) const;
    // What was kept unapplied, one "Line N: …" text each.
    std::vector<String> Problems() const;

    // The file's text for the components as they are now.
    std::string Text();
    // Writes Text to FileName as SaveFileSafely does; false when the file held it already.
    // Save refuses (EFileChanged) a file that is no longer what was read or last saved;
    // SaveAs writes whatever the file is now. A text larger than MaxFormFileSize, which
    // could not be opened again, raises EWriteError and writes nothing.
    bool Save();
    bool SaveAs(const std::string& fileName);
    // Takes the file of Other (its name, and what it was when read or last saved), for a
    // document made from text in Other's place (an undo step): a save then still refuses a
    // file changed on disk since.
    void TakeFileOf(const TFormDocument& other);

private:
    struct TState;
    TFormDocument();
    // The text is the document's to keep (a file just read is not copied).
    static std::unique_ptr<TFormDocument> FromOwnedText(std::string text, std::string fileName);
    void Load(std::string text);
    // What reflecting the component against Props (its object's) needs: what is stored of it,
    // against its ancestor.
    TEntries EntriesOf(const TComponent* component, const std::vector<TFormProperty>& props, TReflectMode mode) const;
    void AttachInherited();
    // Puts back the objects put aside whose components are on the form again, and drops
    // those whose components are destroyed.
    void BringBackAside();
    bool MovedFromAncestor(const TComponent* component) const;  // held by another parent than its ancestor's
    bool WriteTo(const std::string& fileName, const TFileStamp* asRead);  // the one path of Save and SaveAs

    std::string FFileName;
    TFormFile FTree;
    TComponent* FRoot = nullptr;
    std::unique_ptr<TState> FState;
    std::unique_ptr<TFormAncestors> FAncestors;
    // In UTF-8, half the room: a form may have as many problems as it has objects.
    std::vector<std::string> FProblems;
    std::optional<TFileStamp> FStamp;  // the file as read or last saved
};
