// Objects of classes that the class list doesn't know (a third-party control, a class of the
// program a form belongs to), as a person's form file holds them. Such an object is a
// component like any other: it has its name, its place among its parent's children and, for
// a control, its bounds; everything else the file says of it is kept as the file gives it,
// so that it is written back byte for byte until a person edits it.
//
// An object that the file gives a Width or a Height is a control where a widget library
// registered one for unknown classes (RegisterUnknownControl), so that the known controls
// inside it have their parent; any other is a TUnknownComponent. ClassName() of either is the
// file's class name. Each kept property is published with the type TKeptText: the inspector
// lists it, shows its value text on one line and sets it from text that reads as a form value.
#pragma once

#include "formfile/FormFile.h"
#include "rtl/Classes.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A property of an object of an unknown class as the file gives it; Name may be dotted.
struct TKeptProperty {
    String Name;
    TFormValue Value;
    bool Edited = false;  // set anew since it was read
};

PTypeInfo TypeInfoKeptText();

// Kept properties, each name once, with the file's text that their values refer to, which
// they keep alive (TFormFile::Source; none: values that refer to no text).
struct TKeptSet {
    std::vector<TKeptProperty> Properties;
    std::shared_ptr<const std::string> Text;
};

// Kept properties gathered one assignment at a time: a name assigned again keeps its first
// place and takes the later value, the one reading would apply.
class TKeptList {
public:
    // Values that Add is given refer to Text (TFormFile::Source).
    explicit TKeptList(std::shared_ptr<const std::string> text = {}) : FText(std::move(text)) {}
    // Whether Name is new to the list.
    bool Add(const String& name, const TFormValue& value);
    TKeptSet Take();

private:
    // Most objects keep a few properties, looked up in place; more are looked up by name.
    static constexpr size_t Few = 8;
    std::vector<TKeptProperty> FProperties;
    std::unordered_map<String, size_t> FAt;  // by upper-case name, once there are more than Few
    std::shared_ptr<const std::string> FText;
};

// The file's class name and the kept properties of one object, with the class that
// publishes them.
class TKeptProperties {
public:
    // Kept comes from a TKeptList. Its values keep referring to its text; without a text,
    // every value is decoded.
    TKeptProperties(String className, TClass base, TKeptSet kept);
    ~TKeptProperties();
    TKeptProperties(const TKeptProperties&) = delete;
    TKeptProperties& operator=(const TKeptProperties&) = delete;

    TClass Class() const { return FClass.get(); }
    const std::vector<TKeptProperty>& Properties() const { return FProperties; }
    // The value in the format's layout, on one line.
    String Text(size_t index) const;
    // Replaces the value by Text read as a form value; EPropertyError when it isn't one.
    void SetText(size_t index, StringView text);
    // Puts back a property as Properties gave it before (an undo step); its name stays.
    void Put(size_t index, const TKeptProperty& property);
    // A component of the form was renamed: identifier values that name it (OldName, or
    // OldName.Part), inside lists and collection items too, name NewName instead, as Pascal
    // names compare, without regard to case. Strings and names of properties stay. Whether
    // any value changed.
    bool Rename(StringView oldName, StringView newName);
    // Takes the value of a property as another file of an inherited object gives it: a
    // descendant's over the value kept (Replace), an ancestor's only where none is kept. A new
    // name comes after the others; whether it was new. The value is decoded, as it refers to
    // that file's text.
    bool Merge(const String& name, const TFormValue& value, bool replace);

private:
    std::vector<TKeptProperty> FProperties;
    std::shared_ptr<const std::string> FText;
    std::shared_ptr<const TClassInfo> FClass;  // shared by the objects that keep the same names
};

// An object that keeps what its file says of it as text in itself: one of an unknown class,
// or the root of a form of a user's own class. Its class is that of its kept properties.
class TKeepsProperties {
public:
    virtual TKeptProperties& Kept() = 0;
    const TKeptProperties& Kept() const { return const_cast<TKeepsProperties*>(this)->Kept(); }
    // Whether the reader sets its bounds (Left, Top, Width, Height), which it doesn't keep.
    virtual bool ReadsBounds() const { return false; }
    // A kept value was set anew.
    virtual void KeptChanged() {}

protected:
    ~TKeepsProperties() = default;
};

// The published properties of Ancestor, hidden for a class of unknown objects derived from it:
// the file's text holds whatever the object has, so they are hidden from the inspector, the
// reader and the writer (read-only, not stored) but for Name and, with KeepBounds, the bounds.
std::vector<TPropInfo> HiddenProperties(TClass ancestor, bool keepBounds);

class TUnknownComponent : public TComponent, public TKeepsProperties {
public:
    TUnknownComponent(String className, TKeptSet kept);
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    using TKeepsProperties::Kept;
    TKeptProperties& Kept() override { return FKept; }

    TComponent* GetParentComponent() const override { return FHolder; }
    void SetParentComponent(TComponent* Value) override { SetComponentReference(FHolder, Value); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TKeptProperties FKept;
    TComponent* FHolder = nullptr;
};

// The kept properties of an object of an unknown class or of a component or collection item
// that keeps what its class doesn't publish, else nullptr.
const TKeptProperties* KeptPropertiesOf(const TObject* object);
TKeptProperties* KeptPropertiesOf(TObject* object);

// Makes Object, a component or a collection item of a known class, keep Properties (which
// its class doesn't publish) as text for as long as it lives: they are published by a class
// of their own that derives from the object's, which PublishedClass answers.
void KeepUnpublished(TPersistent* object, TKeptSet properties);
// The class whose published properties an inspector shows of Object: that of its kept
// properties if it keeps some, else its class.
TClass PublishedClass(const TObject* object);

// Whether the file gives the object bounds, which makes it a control where one is registered.
bool HasBounds(const TFormObject& node);
// Whether a property of an unknown control is one of its bounds (Left, Top, Width, Height).
bool IsBoundsProperty(StringView name);
// A new object of the unknown class of Node, named and owned by no one yet: its kept
// properties are all of Node's but the bounds of a control, which the reader sets. Text
// is the text of Node's file (TFormFile::Source).
TComponent* CreateUnknownComponent(const TFormObject& node, const std::shared_ptr<const std::string>& text);

// How a widget library makes an object of an unknown class that has bounds: a control that
// keeps Kept and whose bounds the reader sets. Without one, such an object is a
// TUnknownComponent that keeps its bounds too.
using TMakeUnknownControl = TComponent* (*)(String className, TKeptSet kept);
void RegisterUnknownControl(TMakeUnknownControl make);
