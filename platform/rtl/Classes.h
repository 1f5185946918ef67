// Persistent objects, components with owners and names, string lists, collections and the
// class list that the form reader creates components from.
#pragma once

#include "rtl/TypInfo.h"

#include <memory>
#include <span>
#include <unordered_map>

QEV_EVENT(TNotifyEvent, void(TObject* Sender))

// A key and the shift keys held with it: the key's virtual code in the low byte, then
// scShift, scCtrl and scAlt.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
PTypeInfo TypeInfoTShortCut();

// The values of an object's published properties that most objects never set (a help
// keyword, a drag cursor, a popup menu), which have no field of their own: the object makes
// this block when the first of them is set (RareProperty below).
class TRareValues {
public:
    const TValue* Find(const void* key) const;
    // Keeps Value for Key; a value equal to Fallback, the property's default, is forgotten.
    void Set(const void* key, TValue value, const TValue& fallback);

private:
    std::vector<std::pair<const void*, TValue>> FValues;
};

// An object that can copy itself from another and be stored in a form file.
class TPersistent : public TObject {
    QEV_DECLARE_CLASS(TPersistent)
public:
    // Copies Source into this object. The default asks Source to AssignTo this object,
    // which raises EConvertError "Cannot assign a TA to a TB"; a nil Source raises too
    // unless a class says what nothing means for it.
    virtual void Assign(TPersistent* Source);
    // The object this one belongs to in a form (a component's owner, a collection's owner).
    virtual TPersistent* GetOwner() const { return nullptr; }
    // "Form1.Planner1.Header": how the designer names this object.
    virtual String GetNamePath() const;
    // The block of rarely set values, nullptr until one is set; a class that publishes
    // RareProperty values makes it in MakeRareValues (the default raises EPropertyError).
    virtual const TRareValues* RareValues() const { return nullptr; }
    virtual TRareValues& MakeRareValues();

protected:
    virtual void AssignTo(TPersistent* Dest);
};

// A published property without a field: its value lives in the object's TRareValues, and is
// Fallback (its default) until set. Setting a component refers to it: the object hears of
// its going, and the reference is cleared (TComponent::Notification).
TPropInfo RareProperty(String name, PTypeInfo type, TValue fallback);

enum class TOperation { opInsert, opRemove };

// csAncestor: introduced in an ancestor form (an inherited one, or inside a frame), which
// its own file only adjusts; a designer neither renames nor deletes it.
enum TComponentStateFlag : uint32_t {
    csLoading = 1,
    csReading = 2,
    csWriting = 4,
    csDestroying = 8,
    csDesigning = 16,
    csSubComponent = 32,
    csAncestor = 64
};

// A component owns the components it was created with; destroying it destroys them.
// Names are unique among the components of one owner, compared without regard to case.
class TComponent : public TPersistent {
    QEV_DECLARE_CLASS(TComponent)
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;

    const String& Name() const { return FName; }
    // Raises EComponentError for a text that is not an identifier, a name that the owner
    // already has, or a new name for a component of an ancestor form once it is read.
    virtual void SetName(const String& value);
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }
    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const;
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    TComponent* FindComponent(StringView name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    uint32_t ComponentState() const { return FState; }
    void SetDesigning(bool value);
    void SetLoadingState(bool loading);
    bool IsDesigning() const { return (FState & csDesigning) != 0; }
    void SetAncestor(bool value);
    // A part of its owner (a standard action's dialog): published as the owner's property,
    // and stored with the owner's properties.
    void SetSubComponent(bool value);
    // Called once the form reader has set every property of the component.
    virtual void Loaded();
    // The component that holds this one in a form file (a control's parent control): the
    // form reader places a child with SetParentComponent before it reads the child's
    // properties, the writer nests a child inside GetParentComponent. None by default.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* /*Parent*/) {}
    // Asks that Component tell this one when it goes away (both directions are kept).
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    TPersistent* GetOwner() const override { return FOwner; }
    String GetNamePath() const override { return FName; }

protected:
    // Told when a component this one owns is inserted or removed, and when a component it
    // asked to hear of (FreeNotification) is removed or destroyed, so references to it can be
    // cleared. The default clears every published component reference to a component that
    // is removed.
    virtual void Notification(TComponent* component, TOperation operation);
    // Points Field at Value and asks Value to tell this component when it goes, so that
    // Notification can clear Field; the previous component is no longer watched.
    template <class T>
    void SetComponentReference(T*& Field, T* Value)
    {
        if (Value == Field) return;
        if (Field) RemoveFreeNotification(Field);
        Field = Value;
        if (Field) FreeNotification(Field);
    }

private:
    void SendNotification(TComponent* component, TOperation operation);
    void Index(TComponent* component);
    void Unindex(TComponent* component);

    // A form may hold many thousand components: the fields are ordered so that none leaves
    // a hole, and the small ones last, where a derived class may put its own small ones.
    String FName;
    TComponent* FOwner = nullptr;
    // The components this one owns; made with the first of them (most components own none).
    struct TOwned;
    std::unique_ptr<TOwned> FOwned;
    // The components linked by FreeNotification, in the order they were linked. Most
    // components have one at most (the document that shows them, a label's focus control),
    // which is kept in place; more are kept in a list.
    class TLinks {
    public:
        bool Contains(const TComponent* component) const;
        void Add(TComponent* component);
        void Remove(const TComponent* component);
        TComponent* Last() const;  // nullptr when none
        std::vector<TComponent*> List() const;

    private:
        TComponent* FOne = nullptr;
        std::unique_ptr<std::vector<TComponent*>> FMany;  // all of them, once there were two
    };
    TLinks FFreeNotifies;
    int32_t FTag = 0;
    uint8_t FState = 0;  // TComponentStateFlag bits
};

// A component that a form designer shows as an icon at a place of its own on the form (a
// menu, a dialog, a timer, a data set); the file stores the place as Left and Top, inside
// the object that holds it there (the form, or a frame on it).
class TNonVisualComponent : public TComponent {
    QEV_DECLARE_CLASS(TNonVisualComponent)
public:
    using TComponent::TComponent;
    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    TComponent* GetParentComponent() const override { return FHolder; }
    void SetParentComponent(TComponent* value) override { SetComponentReference(FHolder, value); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* FHolder = nullptr;
    int FLeft = 0, FTop = 0;
};

// A published reference to a component, over a field of a component: setting it asks the
// component referred to to tell the object when it goes, so that the reference is cleared.
template <class C, class T>
    requires std::is_base_of_v<TComponent, T> && std::is_base_of_v<TComponent, C>
TPropInfo Property(String name, T* C::*field)
{
    return {std::move(name), T::StaticClass()->ClassTypeInfo(),
            [field](const TObject* o) { return TValue(static_cast<TObject*>(static_cast<const C*>(o)->*field)); },
            [field](TObject* o, const TValue& v) {
                C* self = static_cast<C*>(o);
                self->*field = qev_detail::FromValue<T*>(v);
                self->FreeNotification(self->*field);
            }};
}

// A published object over the field that holds it (a string list, a font): setting it
// copies the value in.
template <class C, class T>
    requires std::is_base_of_v<TPersistent, T>
TPropInfo Property(String name, T C::*field)
{
    return {std::move(name), T::StaticClass()->ClassTypeInfo(),
            [field](const TObject* o) {
                C* self = const_cast<C*>(static_cast<const C*>(o));
                return TValue(static_cast<TObject*>(&(self->*field)));
            },
            [field](TObject* o, const TValue& v) { (static_cast<C*>(o)->*field).Assign(qev_detail::FromValue<T*>(v)); }};
}

// Whether Cls is TComponent or derives from it (false for nullptr).
bool IsComponentClass(TClass cls);

// Whether Object is a sub-component (SetSubComponent) of Holder: a form file gives its
// properties as Holder's (Dialog.Filter), not a reference to it.
bool IsSubComponent(const TObject* Object, const TObject* Holder);

// Makes an instance of a component class with an owner, as the platform's virtual
// constructor does.
TComponent* CreateComponent(TClass cls, TComponent* AOwner);

bool IsValidIdent(StringView ident);

// An integer constant's identifier, as form files and the inspector show it.
struct TIdentMapEntry {
    int32_t Value;
    const char16_t* Name;
};

// The value of the first entry whose name equals Ident without regard to case, and the name
// of the first entry with Value; false, with the result untouched, when the map has none.
bool IdentToInt(StringView ident, int32_t& value, std::span<const TIdentMapEntry> map);
bool IntToIdent(int32_t value, String& ident, std::span<const TIdentMapEntry> map);

// The platform's ordered list of strings. Unsorted by default; IndexOf compares without
// regard to case.
class TStringList : public TPersistent {
    QEV_DECLARE_CLASS(TStringList)
public:
    TStringList() = default;
    int Count() const { return int(FItems.size()); }
    const String& Strings(int index) const;
    const String& operator[](int index) const { return Strings(index); }
    void Put(int index, const String& value);
    int Add(const String& value);
    void Insert(int index, const String& value);
    void Delete(int index);
    void Clear() { FItems.clear(); }
    int IndexOf(StringView value) const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    // Lines joined with CR LF, each ending in one; SetText splits at CR LF, LF or CR.
    String Text() const;
    void SetText(StringView text);
    void Assign(TPersistent* Source) override;
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void CheckIndex(int index, bool allowEnd = false) const;
    std::vector<String> FItems;
    bool FSorted = false;
};

// A list of integers that a form file gives as a list, ColWidths = (64 120 …) (a grid's
// column widths). Values shows and sets them as one text, the numbers apart by spaces.
class TIntegerList : public TPersistent {
    QEV_DECLARE_CLASS(TIntegerList)
public:
    TIntegerList() = default;
    const std::vector<int>& Items() const { return FItems; }
    void SetItems(std::vector<int> items);
    String Values() const;
    // EConvertError for a text that isn't integers apart by spaces.
    void SetValues(const String& text);
    void Assign(TPersistent* Source) override;
    // After each change.
    TNotifyEvent OnChange;

private:
    std::vector<int> FItems;
};

class TCollection;

// An item of a collection; its collection owns it.
class TCollectionItem : public TPersistent {
    QEV_DECLARE_CLASS(TCollectionItem)
public:
    TCollectionItem() = default;
    ~TCollectionItem() override;
    TCollection* Collection() const { return FCollection; }
    int Index() const;
    void SetIndex(int value);
    int ID() const { return FID; }
    virtual String DisplayName() const;
    TPersistent* GetOwner() const override;
    String GetNamePath() const override;

    // What keeps something of an item beside it (what a reader kept of an item as text)
    // asks to hear of its end: Gone is called as the item goes. One Gone for all items, and a
    // flag an item, not a list: a collection may hold 100,000 of them.
    using TGoneProc = void (*)(const TCollectionItem* item);
    void NotifyGone(TGoneProc gone);

private:
    friend class TCollection;
    static TGoneProc FGone;
    TCollection* FCollection = nullptr;
    int FID = 0;
    bool FNotifyGone = false;
};

// An owned list of items of one class, stored in a form file as < item … end >.
class TCollection : public TPersistent {
    QEV_DECLARE_CLASS(TCollection)
public:
    explicit TCollection(TClass itemClass = TCollectionItem::StaticClass(), TPersistent* owner = nullptr);
    ~TCollection() override;
    TClass ItemClass() const { return FItemClass; }
    int Count() const { return int(FItems.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    // An item made again with the identity it had (an undone deletion); EListError when an
    // item of the collection has it.
    TCollectionItem* Insert(int index, int id);
    void Delete(int index);
    void Clear();
    int IndexOf(const TCollectionItem* item) const;
    void Move(int from, int to);
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwner() const override { return FOwner; }
    String GetNamePath() const override;
    // The name of the owner's property that holds this collection (for GetNamePath).
    void SetPropName(String name) { FPropName = std::move(name); }
    // Called after items were added, removed or moved.
    TNotifyEvent OnChange;

private:
    friend class TCollectionItem;
    void Changed();
    TClass FItemClass;
    TPersistent* FOwner;
    String FPropName;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
};

// The class list: what the form reader can create by name.
void RegisterClass(TClass cls);
void UnRegisterClass(TClass cls);
TClass GetClass(StringView name);   // nullptr when unknown
// Removes every class whose class object lies in the module loaded at Module, whoever
// registered it and whenever: none may outlive the code it names.
void UnRegisterModuleClasses(void* Module);
// The classes in the class list, in the order they were registered.
std::vector<TClass> RegisteredClasses();
TClass FindClass(StringView name);  // raises EClassNotFound "Class TX not found"
