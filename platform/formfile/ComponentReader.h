// Reads a form file's tree into components, driven by the published-property tables.
//
// Each object is created by its class name (the class list of rtl/Classes.h) with the root
// as owner (inside an inline frame: the frame), named, placed in the object that holds it in
// the file through TComponent::SetParentComponent, given its properties, and its children
// are read; component references are resolved once the whole form is read (Owner, as the
// LCL writes it, names the owner of the component that refers to it), and Loaded() is
// called on every component read, in reading order. A child named like a published
// class-typed property of the root that accepts it (a form's published field) is stored into
// that property. An object whose name the owner already has (an "inherited" one, or one the
// root's constructor made) is read into the existing component.
//
// Values map onto property kinds as follows: integers (or identifiers of the integer
// constants of formfile/Streaming.h) to integer properties, identifiers to enumerations, sets to
// sets, numbers to reals, strings to strings, identifiers to component references ("nil"
// clears) and to events, "X.Strings = ( … )" to a TStringList property X, "< item … end >"
// to a TCollection property, "{ … }" to binary properties; "Font.Name" reaches a sub-object
// through its published properties.
//
// An "inherited" root or an "inline" frame is read over its ancestors, the objects of the
// files it inherits from, as the policy gives them: each, the furthest first, into the same
// component (a frame's children owned by the frame) before the object itself, so that what it
// says replaces what they said.
//
// How lenient the reader is, is not its own choice: its caller passes a policy that decides
// what happens to a class the list lacks, to a value that can't be applied and to events.
#pragma once

#include "formfile/FormFile.h"
#include "formfile/UnknownClasses.h"
#include "rtl/Classes.h"

#include <functional>
#include <unordered_map>
#include <vector>

// Whether an object keeps a property as text that its class doesn't publish: no (a
// problem), for the first time, or again (the file assigned it before).
enum class TKeeping { Refused, First, Again };

class TReadPolicy;

// An ancestor's object to read before an inherited root or an inline frame, and the policy
// for what its file says (problems there are that file's, not the one read).
struct TAncestorLevel {
    TFormObject* Node;
    TReadPolicy* Policy;
};

class TReadPolicy {
public:
    virtual ~TReadPolicy() = default;
    // Something at Line that can't be applied ("Error reading Panel1.Foo: …"); what it
    // concerns stays in the tree as it is.
    virtual void Problem(int line, const String& what) = 0;
    // An object of a class that the class list doesn't have: a new, unnamed and unowned
    // component to read it into, or nullptr to leave it (and what is inside it) out.
    virtual TComponent* ClassNotFound(const TFormObject& node) = 0;
    // A property of Object (a component or a collection item) that the object's class
    // doesn't publish: whether the object keeps it as text; it stays in the tree as it is.
    virtual TKeeping KeepUnpublished(TPersistent* object, const TFormProperty& prop) = 0;
    // The items of Collection are about to go (the file assigns it again): what was gathered
    // of them goes too.
    virtual void ItemsGone(const TCollection* collection) = 0;
    // "OnClick = Button1Click": what the event property is given.
    virtual void SetEvent(TObject* object, const TPropInfo* prop, TComponent* root, const String& method) = 0;
    // Everything is read and the references are resolved; the components are told next
    // that they are loaded.
    virtual void AllRead() {}
    // The ancestors of Node, an "inherited" root or an "inline" object, the furthest first;
    // none by default.
    virtual std::vector<TAncestorLevel> AncestorsOf(const TFormObject&) { return {}; }
    // "MainForm.ImageList1": a component of another form of the project, which the file names
    // and this form doesn't hold, to refer to in its stead, of class Cls; nullptr (a problem)
    // by default.
    virtual TComponent* ElsewhereComponent(const String& /*name*/, TClass /*cls*/) { return nullptr; }
};

// For form resources, which are part of the program: every problem raises EReadError
// naming the line, and events are bound to the root's published methods.
class TStrictReadPolicy : public TReadPolicy {
public:
    void Problem(int line, const String& what) override;
    TComponent* ClassNotFound(const TFormObject& node) override;
    TKeeping KeepUnpublished(TPersistent* object, const TFormProperty& prop) override;
    void ItemsGone(const TCollection*) override {}
    void SetEvent(TObject* object, const TPropInfo* prop, TComponent* root, const String& method) override;
};

// For a person's form files: problems are listed, an object of an unknown class becomes an
// unknown control or a TUnknownComponent (formfile/UnknownClasses.h), a property that a known class
// doesn't publish is gathered for the component or collection item to keep as
// text, and events keep the method's name unbound (design time runs no handlers).
class TLenientReadPolicy : public TReadPolicy {
public:
    // File is the file read, whose text kept values refer to (and keep alive).
    explicit TLenientReadPolicy(const TFormFile& file) : FText(file.Source()), FFormat(file.Format) {}
    void Problem(int line, const String& what) override;
    TComponent* ClassNotFound(const TFormObject& node) override;
    TKeeping KeepUnpublished(TPersistent* object, const TFormProperty& prop) override;
    void ItemsGone(const TCollection* collection) override;
    void SetEvent(TObject* object, const TPropInfo* prop, TComponent* root, const String& method) override;
    // Each component and collection item keeps as text what its class doesn't publish
    // before it is told it is loaded, so that it can read that then (the VCL's DesignSize).
    void AllRead() override;
    std::vector<TAncestorLevel> AncestorsOf(const TFormObject& node) override;
    // A stand-in of the other form's component: one for each form and component name in the
    // program, of the class the first reference to it asks for, that writes back as the
    // name it was read as. It stays for the program's life, as the other form would.
    TComponent* ElsewhereComponent(const String& name, TClass cls) override;

    // Where AncestorsOf finds the ancestors, when set.
    std::function<std::vector<TAncestorLevel>(const TFormObject& node)> Ancestors;
    // One "Line N: …" (in a binary file "Byte N: …") text each, in reading order.
    std::vector<String> Problems;

private:
    // What the class of each component or collection item doesn't publish, once per name.
    std::vector<std::pair<TPersistent*, TKeptList>> FUnpublished;
    std::shared_ptr<const std::string> FText;
    TFormFormat FFormat;  // which says whether a node's Line is a line or a byte offset
    std::unordered_map<const TPersistent*, size_t> FUnpublishedAt;  // where each object's list is
};

struct TReadComponent {
    TComponent* Component;
    TFormObject* Node;
    bool Inherited = false;  // Node is an ancestor's
};

// Reads Node into Root (Root's own name is the caller's business): Root's properties, its
// children, the references, then Loaded() once on each component. Returns the components
// read, Root first, with each object read into them (those of ancestors too).
std::vector<TReadComponent> ReadComponents(TComponent* Root, TFormObject& Node, TReadPolicy& Policy);

// Reads the objects inside Node into new components inside Parent, owned by Root (pasted
// components): their properties, their references (to each other and to Root's components),
// then Loaded() for each. Returns the components read.
std::vector<TReadComponent> ReadChildComponents(TComponent* Root, TComponent* Parent, TFormObject& Node, TReadPolicy& Policy);

// The ordinal that Value gives a property of Type (an integer, a character, an enumeration or
// a set, integer constants by name); EPropertyError when it gives none.
int64_t FormOrdinal(PTypeInfo type, const TFormValue& value);
// The real that Value gives a property (an integer or a real); EPropertyError when it gives
// none.
long double FormReal(const TFormValue& value);

