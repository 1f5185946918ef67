// The editor base classes of the design host.
#pragma once

#include "designide/DesignIntf.h"
#include "vcl/Menus.h"

// A property editor serves one property of every selected component. The host makes it
// with the class's default constructor, calls Create (the platform's virtual constructor),
// SetPropEntry for each component and then Initialize; it holds it by interface.
class TPropertyEditor : public TInterfacedObject, public IProperty {
    QEV_DECLARE_CLASS(TPropertyEditor)
public:
    bool QueryInterface(const TGUID& iid, void** result) override;

    virtual void Initialize() {}
    virtual void SetPropEntry(int Index, TPersistent* AInstance, const TPropInfo* APropInfo);
    virtual void Create(IDesigner* ADesigner, int APropCount);

    bool GetIsDefault() override;
    void Activate() override {}
    bool AllEqual() override;         // true for one component
    bool AutoFill() override;         // true when the attributes give a value list
    // Sets the value that follows the current one in the value list (wrapping round);
    // nothing when there is no value list.
    void Edit() override;
    TPropertyAttributes GetAttributes() override;  // revertable
    int GetEditLimit() override { return 255; }
    String GetName() override;
    void GetProperties(const TGetPropProc&) override {}
    virtual const TPropInfo* GetPropInfo() const;
    // The property of the component at Index (a class may republish it).
    const TPropInfo* GetPropInfoAt(int Index) const;
    String GetValue() override { return u"(unknown)"; }
    void GetValues(const TGetStrProc&) override {}
    void SetValue(const String&) override {}  // does nothing

    bool HasInstance(TPersistent* Instance) override;
    TPersistent* GetComponent(int Index) override;
    PTypeInfo GetPropType() override;
    int PropCount() override { return int(FPropList.size()); }
    IDesigner* Designer() const { return FDesigner; }

    // The value of the first component; the Set… operations set every component and then
    // send the designer's modified notification.
    int64_t GetOrdValue();
    int64_t GetOrdValueAt(int Index);
    void SetOrdValue(int64_t Value);
    String GetStrValue();
    String GetStrValueAt(int Index);
    void SetStrValue(const String& Value);
    long double GetFloatValue();
    void SetFloatValue(long double Value);
    TObject* GetObjectValue();
    void SetObjectValue(TObject* Value);
    // GetValue when every component has the same value (AllEqual), else the empty text.
    String GetVisualValue();
    void Modified();
    void Revert();

private:
    struct TInstProp {
        TPersistent* Instance;
        const TPropInfo* PropInfo;
    };
    IDesigner* FDesigner = nullptr;
    std::vector<TInstProp> FPropList;
};

// Integers, enumerations, characters, sets.
class TOrdinalProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TOrdinalProperty)
public:
    bool AllEqual() override;
    int GetEditLimit() override { return 63; }
};

class TIntegerProperty : public TOrdinalProperty {
    QEV_DECLARE_CLASS(TIntegerProperty)
public:
    TPropertyAttributes GetAttributes() override;  // multi-select, revertable
    String GetValue() override;
    // StrToInt; EPropertyError for a value outside the type's range.
    void SetValue(const String& Value) override;
};

class TEnumProperty : public TOrdinalProperty {
    QEV_DECLARE_CLASS(TEnumProperty)
public:
    TPropertyAttributes GetAttributes() override;  // multi-select, value list, sort list, revertable
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;  // EPropertyError "Invalid property value"
};

class TFloatProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TFloatProperty)
public:
    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TStringProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TStringProperty)
public:
    bool AllEqual() override;
    int GetEditLimit() override;
    TPropertyAttributes GetAttributes() override;  // multi-select, revertable
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// A component's Name: no multi-select, as names are unique within a form. A blank name is
// refused: references to the component could no longer be written, and would be lost.
class TComponentNameProperty : public TStringProperty {
    QEV_DECLARE_CLASS(TComponentNameProperty)
public:
    TPropertyAttributes GetAttributes() override { return 0; }
    int GetEditLimit() override { return 63; }
    void SetValue(const String& Value) override;
};

// A set: "[Elem1,Elem2]" in the order of the element type.
class TSetProperty : public TOrdinalProperty {
    QEV_DECLARE_CLASS(TSetProperty)
public:
    TPropertyAttributes GetAttributes() override;  // multi-select, revertable
    String GetValue() override;
    // Element names separated by commas, with or without the brackets; EPropertyError for
    // a name that is not an element.
    void SetValue(const String& Value) override;
};

// An object-valued property: shows "(TClassName)" and its published properties as
// sub-properties.
class TClassProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TClassProperty)
public:
    TPropertyAttributes GetAttributes() override;  // multi-select, sub-properties, read-only
    void GetProperties(const TGetPropProc& Proc) override;
    String GetValue() override;
};

// A reference to another component of the form: a value list of the form's components
// of the property's class.
class TComponentProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TComponentProperty)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    void SetValue(const String& Value) override;
};

// An event: the name of the published method of the form it is bound to.
class TMethodProperty : public TPropertyEditor {
    QEV_DECLARE_CLASS(TMethodProperty)
public:
    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override;
    // The host has no code editor to open a handler in, so this does nothing.
    void Edit() override {}
    String GetValue() override;
    // The published methods of the form.
    void GetValues(const TGetStrProc& Proc) override;
    // The empty text unbinds the event; any other text must name a published method of the
    // form with the event's signature (EPropertyError otherwise), but on a form being
    // designed, where a name its class doesn't publish is the name of a handler its code is
    // still to have, kept unbound (an identifier, else EPropertyError).
    void SetValue(const String& Value) override;
};

// A collection: "(TCollectionName)"; Edit opens the host's collection editor.
class TCollectionProperty : public TClassProperty {
    QEV_DECLARE_CLASS(TCollectionProperty)
public:
    TPropertyAttributes GetAttributes() override;  // dialog, read-only
    void Edit() override;
};

// The host's collection editor: the items of one collection, which the user can add to,
// delete from and select. A front end shows it (IDesignFrontEnd below).
class TCollectionEditor {
public:
    TCollectionEditor(IDesigner* ADesigner, TPersistent* AOwner, TCollection* ACollection, String APropertyName);
    // "Editing Planner1.Items"
    String Caption() const;
    TCollection* Collection() const { return FCollection; }
    int Count() const { return FCollection->Count(); }
    // "0 - TPlannerItem": the index and the item's display name.
    String ItemText(int Index) const;
    // Appends an item, selects it and tells the designer.
    TCollectionItem* Add();
    // Deletes the item at Index and tells the designer. The selection stays on its item;
    // when that was the one deleted it moves to the next, or to the new last one.
    void Delete(int Index);
    // −1 when nothing is selected.
    int Selected() const { return FSelected; }
    void Select(int Index);
    TCollectionItem* SelectedItem() const;

private:
    void CheckIndex(int Index) const;
    IDesigner* FDesigner;
    TPersistent* FOwner;
    TCollection* FCollection;
    String FPropertyName;
    int FSelected = -1;
};

// What a front end supplies to the design host: the collection editor's window. One object
// implements it and a TDesignFrontEndScope installs it.
class IDesignFrontEnd {
public:
    // Shows Editor, the collection that the user asked to edit, until the user is done.
    virtual void EditCollection(TCollectionEditor& Editor) = 0;
    // Shows the font dialog on Font; false when the user cancels it (a front end without
    // one cancels it).
    virtual bool EditFont(TFont& /*Font*/) { return false; }
    // Shows the menu designer on Menu's items, whose changes go to the designer's form;
    // a front end without one does nothing.
    virtual void EditMenu(TMenu& /*Menu*/, IDesigner* /*Designer*/) {}

protected:
    ~IDesignFrontEnd() = default;
};

// Installs a front end for its own lifetime; its end puts back the one it replaced. Without
// one (a headless host), editing a collection does nothing.
class TDesignFrontEndScope {
public:
    explicit TDesignFrontEndScope(IDesignFrontEnd& FrontEnd);
    ~TDesignFrontEndScope();
    TDesignFrontEndScope(const TDesignFrontEndScope&) = delete;
    TDesignFrontEndScope& operator=(const TDesignFrontEndScope&) = delete;

private:
    IDesignFrontEnd* FPrevious;
};

// The front end of the command line and tests, which act on the collection editor
// themselves: a function. Constructing one installs it for its lifetime.
class THeadlessDesignFrontEnd final : public IDesignFrontEnd {
public:
    explicit THeadlessDesignFrontEnd(std::function<void(TCollectionEditor& Editor)> AEditCollection)
        : FEditCollection(std::move(AEditCollection))
    {
    }
    void EditCollection(TCollectionEditor& Editor) override { FEditCollection(Editor); }

private:
    std::function<void(TCollectionEditor& Editor)> FEditCollection;
    TDesignFrontEndScope FScope{*this};
};

// Makes the collection editor and hands it to the installed front end.
void ShowCollectionEditor(IDesigner* ADesigner, TPersistent* AOwner, TCollection* ACollection,
                          const String& PropertyName);
// Shows the installed front end's font dialog on Font; false when cancelled or when there is
// no front end.
bool ShowFontDialog(TFont& Font);
// Shows the installed front end's menu designer on Menu.
void ShowMenuDesigner(TMenu& Menu, IDesigner* Designer);

// A component editor serves one component. The host makes it with the class's default
// constructor and calls Create (the platform's virtual constructor).
class TComponentEditor : public TInterfacedObject, public IComponentEditor {
    QEV_DECLARE_CLASS(TComponentEditor)
public:
    bool QueryInterface(const TGUID& iid, void** result) override;
    virtual void Create(TComponent* AComponent, IDesigner* ADesigner);
    void Edit() override;  // runs the first verb, if there is one
    void ExecuteVerb(int) override {}
    String GetVerb(int) override { return {}; }
    int GetVerbCount() override { return 0; }
    void Copy() override {}
    virtual void PrepareItem(int, void*) {}
    TComponent* GetComponent() override { return FComponent; }
    IDesigner* GetDesigner() override { return FDesigner; }

private:
    TComponent* FComponent = nullptr;
    IDesigner* FDesigner = nullptr;
};

// Edit offers the component's properties, one at a time, to EditProperty with the
// continue flag set, and stops offering once an EditProperty clears it.
class TDefaultEditor : public TComponentEditor {
    QEV_DECLARE_CLASS(TDefaultEditor)
public:
    void Edit() override;

protected:
    // By default remembers the best event to open (OnCreate, then OnChange, then OnClick),
    // which Edit opens once every property has been offered.
    virtual void EditProperty(const TIntf<IProperty>& Prop, bool& Continue);

private:
    TIntf<IProperty> FBest;
    int FBestRank = 0;
};

// The host's editor of a main or popup menu: a double-click, or its one verb, opens the
// front end's menu designer.
class TMenuEditor : public TComponentEditor {
    QEV_DECLARE_CLASS(TMenuEditor)
public:
    void Edit() override;
    void ExecuteVerb(int Index) override;
    String GetVerb(int Index) override;
    int GetVerbCount() override { return 1; }
};

// ---- What the host creates --------------------------------------------------------------

using TDesignerSelections = std::vector<TPersistent*>;

// The host's default editors, registered as the host's own: a component's Name
// (TComponentNameProperty), TColor (TColorProperty), TFont (TFontProperty), and by kind:
// integer, enumeration, float, set, string, event, class, collection, component reference;
// and a menu's component editor (TMenuEditor). Characters and binary data get none: the
// inspector does not show them. The registry calls it once, before its first registration.
void RegisterDefaultPropertyEditors();

// Makes the editor of the property PropInfo of every selected object. The objects must
// all publish a property of that name and type.
TIntf<IProperty> CreatePropertyEditor(const TDesignerSelections& Selection, IDesigner* Designer,
                                      const TPropInfo* PropInfo);

// The platform of the form that Designer designs, whose published properties editors
// offer; none (all of them) without a designer or a form to tell it.
std::optional<TFormPlatform> DesignedPlatform(IDesigner* Designer);

// Calls Proc with an editor for each published property that every selected object has
// (same name and type), in the first object's order. Read-only properties are left out
// unless they hold an object, and so are those that the designed form's platform does not
// publish; with more than one object, so are editors without paMultiSelect.
void GetComponentProperties(const TDesignerSelections& Selection, IDesigner* Designer, const TGetPropProc& Proc);

// The registered component editor of Component, else a TDefaultEditor.
TIntf<IComponentEditor> GetComponentEditor(TComponent* Component, IDesigner* Designer);
