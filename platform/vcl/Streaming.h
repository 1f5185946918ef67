// Components from form files and back: form resources (strict reading, canonical writing)
// and form documents (lenient reading, writing anew only what changed). The reading itself
// is vcl/ComponentReader.h, what is written of a component vcl/ComponentWriter.h.
#pragma once

#include "rtl/Classes.h"
#include "rtl/SafeFile.h"
#include "vcl/ComponentReader.h"
#include "vcl/FormFile.h"
#include "vcl/Forms.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Integer types whose values form files give by name (TColor: clRed; a font's charset:
// DEFAULT_CHARSET). TColor and TFontCharset are known already; another layer registers its
// own types before it reads forms (a registration for the same type replaces the earlier).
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

// The root of a form whose class is not registered (a user's own form class): a form that
// answers to the file's class name, so that the form's properties apply and its controls
// have their parent.
class TGenericRoot : public TForm {
public:
    explicit TGenericRoot(String className);
    ~TGenericRoot() override;
    static TClass StaticClass();
    TClass ClassType() const override { return FClass.get(); }

private:
    std::unique_ptr<TClassInfo> FClass;
};

// A form file opened for the designer: the tree as read plus the components made from it.
// Lenient where the resource reader is strict (TLenientReadPolicy): every object is a
// component, an object of an unknown class a TUnknownControl or TUnknownComponent that keeps
// its properties as text; a property the class doesn't publish and a value that doesn't fit
// stay in the tree unapplied (see Problems) and are written back as they were; events keep
// the method's name without binding. Only malformed text refuses the file.
//
// Saving writes anew exactly what changed since reading: properties whose value text
// differs (removed when now at their default), properties newly set off their default,
// components the designer added or removed, names changed; everything else byte for byte.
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
    const std::vector<String>& Problems() const { return FProblems; }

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
    void Load(std::string_view text);
    bool WriteTo(const std::string& fileName, const TFileStamp* asRead);  // the one path of Save and SaveAs

    std::string FFileName;
    TFormFile FTree;
    TComponent* FRoot = nullptr;
    std::unique_ptr<TState> FState;
    std::vector<String> FProblems;
    std::optional<TFileStamp> FStamp;  // the file as read or last saved
};
