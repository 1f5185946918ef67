// Objects of classes that the class list doesn't know (a third-party control, a class of the
// program a form belongs to), as a person's form file holds them. Such an object is a
// component like any other: it has its name, its place among its parent's children and, for
// a control, its bounds; everything else the file says of it is kept as the file gives it,
// so that it is written back byte for byte until a person edits it.
//
// An object that the file gives a Width or a Height is a TUnknownControl, a TWinControl, so
// that the known controls inside it have their parent; any other is a TUnknownComponent.
// ClassName() of either is the file's class name. Each kept property is published with the
// type TKeptText: the inspector lists it, shows its value text on one line and sets it from
// text that reads as a form value. The root of a form of a user's own class is a
// TGenericRoot: a form, with what a form lacks kept the same way.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/FormFile.h"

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

private:
    std::vector<TKeptProperty> FProperties;
    std::shared_ptr<const std::string> FText;
    std::shared_ptr<const TClassInfo> FClass;  // shared by the objects that keep the same names
};

class TUnknownControl : public TWinControl {
public:
    TUnknownControl(String className, TKeptSet kept);
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    const TKeptProperties& Kept() const { return FKept; }
    TKeptProperties& Kept() { return FKept; }
    // The alignment is kept as the file gives it, never written from the control's.
    TAlign DefaultAlign() const override { return Align(); }
    // Lays the control out by its kept Align, as the platform lays out every control; when
    // it is read and when it is set anew.
    void FollowKeptAlign();

    // Inside a control its parent is that control; inside an unknown component, that one.
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TKeptProperties FKept;
    TComponent* FHolder = nullptr;  // a parent that isn't a control
};

class TUnknownComponent : public TComponent {
public:
    TUnknownComponent(String className, TKeptSet kept);
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    const TKeptProperties& Kept() const { return FKept; }
    TKeptProperties& Kept() { return FKept; }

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

// Whether the file gives the object bounds, which makes it a TUnknownControl.
bool HasBounds(const TFormObject& node);
// Whether a property of a TUnknownControl is one of its bounds (Left, Top, Width, Height).
bool IsBoundsProperty(StringView name);
// A new object of the unknown class of Node, named and owned by no one yet: its kept
// properties are all of Node's but the bounds of a control, which the reader sets. Text
// is the text of Node's file (TFormFile::Source).
TComponent* CreateUnknownComponent(const TFormObject& node, const std::shared_ptr<const std::string>& text);

// The root of a form whose class is not registered (a user's own form class): a form that
// answers to the file's class name, so that the form's properties apply and its controls
// have their parent; the properties a form doesn't have (its class's own) are kept as text.
class TGenericRoot : public TForm {
public:
    explicit TGenericRoot(String className, TKeptSet kept = {});
    ~TGenericRoot() override;
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    const TKeptProperties& Kept() const { return FKept; }
    TKeptProperties& Kept() { return FKept; }

private:
    TKeptProperties FKept;
};

// The root for Node, whose class the class list lacks: a TGenericRoot that keeps the
// properties whose name a form doesn't publish.
TGenericRoot* CreateGenericRoot(const TFormObject& node, const std::shared_ptr<const std::string>& text);
