// The design host's interfaces: what an editor sees of the designer and of a property,
// the attribute set, the custom drawing interfaces and the registration operations.
#pragma once

#include "rtl/Classes.h"
#include "rtl/Types.h"
#include "vcl/Graphics.h"

#include <memory>

// How the inspector presents a property: bit numbers of the set.
enum TPropertyAttribute : uint32_t {
    paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList,
    paReadOnly, paRevertable, paFullWidthName, paVolatileSubProperties, paVCL,
    paNotNestable, paDisplayReadOnly, paCustomDropDown, paValueEditable
};
using TPropertyAttributes = uint32_t;  // bit N set: attribute N
constexpr TPropertyAttributes Attr(TPropertyAttribute a) { return 1u << a; }

// The form being designed, as editors see it.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    // The form changed: the host marks it modified, refreshes the inspector, records undo.
    virtual void Modified() = 0;
    // The form's root component (the form itself).
    virtual TComponent* GetRoot() = 0;
};

struct IProperty;
using TGetPropProc = std::function<void(const TIntf<IProperty>& Prop)>;

// One property of the selected components, through its editor.
struct IProperty : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{7ED7BF29-E349-11D3-AB4A-00C04FB17A72}");
    virtual void Activate() = 0;
    virtual bool AllEqual() = 0;
    virtual bool AutoFill() = 0;
    virtual void Edit() = 0;
    virtual bool HasInstance(TPersistent* Instance) = 0;
    virtual TPropertyAttributes GetAttributes() = 0;
    virtual TPersistent* GetComponent(int Index) = 0;
    virtual int GetEditLimit() = 0;
    virtual String GetName() = 0;
    virtual void GetProperties(const TGetPropProc& Proc) = 0;
    virtual PTypeInfo GetPropType() = 0;
    virtual String GetValue() = 0;
    virtual void GetValues(const TGetStrProc& Proc) = 0;
    virtual void SetValue(const String& Value) = 0;
    virtual bool GetIsDefault() = 0;
    virtual int PropCount() = 0;

protected:
    ~IProperty() = default;
};

// Drawing of the name and value cells by the editor itself.
struct ICustomPropertyDrawing : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{E1A50419-1288-4B26-9EFA-6608A35F0824}");
    virtual void PropDrawName(TCanvas* ACanvas, const TRect& ARect, bool ASelected) = 0;
    virtual void PropDrawValue(TCanvas* ACanvas, const TRect& ARect, bool ASelected) = 0;

protected:
    ~ICustomPropertyDrawing() = default;
};

// Measuring and drawing of the items of the drop-down value list by the editor itself.
struct ICustomPropertyListDrawing : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{BE2B8CF7-DDCA-4D4B-BE26-2396B969F8E0}");
    virtual void ListMeasureWidth(const String& Value, TCanvas* ACanvas, int& AWidth) = 0;
    virtual void ListMeasureHeight(const String& Value, TCanvas* ACanvas, int& AHeight) = 0;
    virtual void ListDrawValue(const String& Value, TCanvas* ACanvas, const TRect& ARect, bool ASelected) = 0;

protected:
    ~ICustomPropertyListDrawing() = default;
};

// What the host asks of a component editor: double-click (Edit) and the context menu verbs.
struct IComponentEditor : public virtual IInterface {
    static constexpr TGUID IID = StringToGUID("{ECDC5C82-FB7C-4E2B-9E7C-1F2B1E4C9A11}");
    virtual void Edit() = 0;
    virtual void ExecuteVerb(int Index) = 0;
    virtual String GetVerb(int Index) = 0;
    virtual int GetVerbCount() = 0;
    virtual void Copy() = 0;
    virtual TComponent* GetComponent() = 0;
    virtual IDesigner* GetDesigner() = 0;

protected:
    ~IComponentEditor() = default;
};

// The designer of one form: it keeps the modified flag and tells the host through
// OnModified, so that the host can refresh its views and save.
class TDesigner : public IDesigner {
public:
    explicit TDesigner(TComponent* ARoot = nullptr) : FRoot(ARoot) {}
    void Modified() override;
    TComponent* GetRoot() override { return FRoot; }
    void SetRoot(TComponent* ARoot) { FRoot = ARoot; }
    bool IsModified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    std::function<void()> OnModified;

private:
    TComponent* FRoot;
    bool FModified = false;
};

// How editors are found. The host keeps one list of registrations, made by
// RegisterPropertyEditor and RegisterComponentEditor; its own default editors come first,
// registered by the host through the same calls, so that every lookup takes one path and a
// later registration overrides a default. A registration belongs to the module whose
// registration call made it, whatever module its classes come from: the host's own have
// no module, a package's are made while the loader holds a TRegistrationScope for it.
// Unloading a package, or a load that fails half-way, removes its registrations and every
// other one that refers to its types or classes.

// PropertyType: the type information of the property type (TypeInfoOfKind for every type
// of a kind). ComponentClass: the class whose properties are meant (nullptr: every class,
// after all others). PropertyName: the empty text means every property of that type on
// that class. EditorClass: a TPropertyEditor class.
void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const String& PropertyName,
                            TClass EditorClass);
// EditorClass: a TComponentEditor class, created for components of ComponentClass.
void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass);

// Type information that stands, in a registration, for every type of Kind.
PTypeInfo TypeInfoOfKind(TTypeKind Kind);

// Registrations made while a scope lives belong to Module (the load address of the package
// being loaded); after it, to whichever owner came before.
class TRegistrationScope {
public:
    explicit TRegistrationScope(void* Module);
    ~TRegistrationScope();
    TRegistrationScope(const TRegistrationScope&) = delete;
    TRegistrationScope& operator=(const TRegistrationScope&) = delete;

private:
    void* FPrevious;
};

// One registration as the host keeps it. A component editor's has no property type and
// no property name. Module is the module that made it; nullptr for the host's own.
struct TEditorRegistration {
    bool ComponentEditor = false;
    PTypeInfo PropertyType = nullptr;
    TClass ComponentClass = nullptr;
    String PropertyName;
    TClass EditorClass = nullptr;
    void* Module = nullptr;
};

// Every registration in the order made, the host's own first.
std::vector<TEditorRegistration> EditorRegistrations();
// The registrations that Module made, in order.
std::vector<TEditorRegistration> EditorRegistrationsOf(void* Module);
// Removes every registration that Module made, and every one whose property type (a class
// type's class included), component class or editor class lies in Module, whoever made it
// and whenever (a package that goes away: nothing may point into its code afterwards).
void UnregisterModuleEditors(void* Module);

// ---- Design adapters ---------------------------------------------------------------------

// What a designer needs to know of a package's component classes beyond their editors,
// registered by the package per class as it registers editors, so that the designer names
// none of them: where a component that is no control lies on its form and how it looks
// there, how a component that reads data named relative to its form's file finds it, and
// which component a form opens with selected. The defaults say "nothing of the kind".
class TDesignAdapter : public TObject {
    QEV_DECLARE_CLASS(TDesignAdapter)
public:
    // The place of a component that is no control but has one of its own (Left, Top,
    // Width, Height, in what holds it); false for one without.
    virtual bool GetBounds(const TComponent* Component, TRect& Bounds);
    virtual void SetBounds(TComponent* Component, const TRect& Bounds);
    // The component drawn as the form will show it, at the size of its bounds; nullptr when
    // the designer is to draw it its own way.
    virtual std::unique_ptr<TBitmap> Paint(const TComponent* Component);
    // The folder of the form's file, where the component finds what it names relative to it.
    virtual void SetDataFolder(TComponent* Component, const String& Folder);
    // The form is about to be saved into Folder: a component that would no longer find its
    // data from there names it so that it does, and returns the property it set ("" when it
    // left itself as it was).
    virtual String KeepData(TComponent* Component, const String& Folder);
    // Whether a form opens with the component selected: one of the classes the package is
    // about.
    virtual bool SelectedFirst(const TComponent* Component);
    // The palette page the class is offered on ("" for the designer's choice).
    virtual String PalettePage();
};

// AdapterClass: a TDesignAdapter class, of which the host makes one instance that serves
// every component of ComponentClass and its descendants; the registration belongs to the
// module that makes it, as an editor's does.
void RegisterDesignAdapter(TClass ComponentClass, TClass AdapterClass);
// The adapter of the nearest class of Component's that has one (of one class, the later
// registration), or nullptr.
TDesignAdapter* FindDesignAdapter(const TComponent* Component);
TDesignAdapter* FindDesignAdapter(TClass ComponentClass);
// Removes the adapters that Module registered or whose classes lie in it.
void UnregisterModuleAdapters(void* Module);

// The editor class for the property PropInfo of an instance of ComponentClass, or nullptr
// for a property that the inspector does not show. Among the registrations whose type is
// the property's (its kind's; for class types: the property's class or an ancestor) and
// whose component class is ComponentClass or an ancestor, a registration naming the
// property (compared without regard to case) wins over one with the empty name, then the
// nearest component class, then the later registration.
TClass GetPropertyEditorClass(TClass ComponentClass, const TPropInfo* PropInfo);
// The registered component editor class for ComponentClass (nearest class, then the later
// registration), or nullptr.
TClass FindRegisteredComponentEditor(TClass ComponentClass);
