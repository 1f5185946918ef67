#include "designide/DesignEditors.h"

#include "designide/VCLEditors.h"
#include "formfile/UnknownClasses.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

[[noreturn]] void RaiseInvalidValue()
{
    throw EPropertyError(u"Invalid property value");
}

// The designer's name for a component: its own name when the form owns it (or it is the
// form), else its owner's name before it.
String ComponentName(TComponent* component, TComponent* root)
{
    // A component without an owner also shows its bare name, as there is nothing to put before it.
    // Query1 owned by a data module DM shows as "DM.Query1" on another form.
    if (component == root || component->Owner() == root || component->Owner() == nullptr) return component->Name();
    return component->Owner()->Name() + u"." + component->Name();
}

String FloatToText(long double value, PTypeInfo type)
{
    // Fifteen significant digits are what a double surely keeps, so 0.1 shows as "0.1"; with 18
    // digits the same double would show as 0.100000000000000006. The other float types get the 18.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", type == TypeInfoDouble() ? 15 : 18, value);
    return AsciiToString(buffer);
}

long double TextToFloat(const String& text)
{
    std::string s = StringToUtf8(Trim(text));
    const char* first = s.data();
    const char* last = first + s.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over here. A lone
    // "+" leaves an empty range, which from_chars reports as an error.
    if (first != last && *first == '+') ++first;
    long double value = 0;
    // The whole text has to be used up: "1.5x" stops at the x, so end differs from last and the
    // text is refused. The decimal sign is a point whatever the locale.
    auto [end, error] = std::from_chars(first, last, value);
    if (s.empty() || error != std::errc() || end != last)
        throw EConvertError(u"'" + text + u"' is not a valid floating point value");
    return value;
}

}  // namespace

// ---- TPropertyEditor --------------------------------------------------------------------

QEV_DEFINE_CLASS(TPropertyEditor, TInterfacedObject)

bool TPropertyEditor::QueryInterface(const TGUID& iid, void** result)
{
    if (iid == IProperty::IID) {
        *result = static_cast<IProperty*>(this);
        // The caller receives a counted reference and has to release it.
        _AddRef();
        return true;
    }
    return TInterfacedObject::QueryInterface(iid, result);
}

// Makes room for one entry per selected object, all of them null. SetPropEntry has to fill the
// entries before a value, name or type is asked for, since those calls follow the stored pointers.
void TPropertyEditor::Create(IDesigner* ADesigner, int APropCount)
{
    FDesigner = ADesigner;
    FPropList.assign(size_t(APropCount), TInstProp{nullptr, nullptr});
}

void TPropertyEditor::SetPropEntry(int Index, TPersistent* AInstance, const TPropInfo* APropInfo)
{
    if (Index < 0 || Index >= PropCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    FPropList[size_t(Index)] = {AInstance, APropInfo};
}

bool TPropertyEditor::GetIsDefault()
{
    const TPropInfo* prop = GetPropInfo();
    // What the writer leaves out for this object (its class's own alignment, a colour that
    // follows its parent's) is at its default.
    if (prop->IsStored && !prop->IsStored(GetComponent(0))) return true;
    TTypeKind kind = prop->PropType->Kind;
    if (IsOrdinalKind(kind)) return PropDefault(prop) == GetOrdValue();
    if (kind == TTypeKind::tkUString) return GetStrValue().empty();
    if (kind == TTypeKind::tkFloat) return GetFloatValue() == 0;
    return false;
}

bool TPropertyEditor::AllEqual()
{
    // Without knowing the kind of value there is nothing to compare, so only a single object
    // counts as equal. Editors that support several objects override this.
    return PropCount() == 1;
}

bool TPropertyEditor::AutoFill()
{
    return (GetAttributes() & Attr(paValueList)) != 0;
}

// Steps to the next value of the list and wraps at its end. With three values and the last one
// current, IndexOf gives 2, next becomes 3, equals Count and turns to 0. A current value that
// isn't in the list gives -1 + 1 = 0, so stepping begins with the first value.
void TPropertyEditor::Edit()
{
    TPropertyAttributes attributes = GetAttributes();
    if (!(attributes & Attr(paValueList))) return;
    TStringList values;
    // Set before the values arrive, so that "next" follows the order in which a sorted list shows
    // them.
    values.SetSorted((attributes & Attr(paSortList)) != 0);
    GetValues([&values](const String& s) { values.Add(s); });
    if (values.Count() == 0) return;
    int next = values.IndexOf(GetValue()) + 1;
    if (next == values.Count()) next = 0;
    SetValue(values[next]);
}

TPropertyAttributes TPropertyEditor::GetAttributes()
{
    return Attr(paRevertable);
}

String TPropertyEditor::GetName()
{
    return GetPropInfo()->Name;
}

const TPropInfo* TPropertyEditor::GetPropInfo() const
{
    // The first entry speaks for the whole selection. That holds because CommonProps lets in only
    // properties with the same name and type as the first object's.
    if (FPropList.empty()) throw EPropertyError(u"The property editor has no property");
    return FPropList[0].PropInfo;
}

bool TPropertyEditor::HasInstance(TPersistent* Instance)
{
    for (const TInstProp& p : FPropList)
        if (p.Instance == Instance) return true;
    return false;
}

const TPropInfo* TPropertyEditor::GetPropInfoAt(int Index) const
{
    if (Index < 0 || Index >= int(FPropList.size())) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return FPropList[size_t(Index)].PropInfo;
}

TPersistent* TPropertyEditor::GetComponent(int Index)
{
    if (Index < 0 || Index >= PropCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return FPropList[size_t(Index)].Instance;
}

PTypeInfo TPropertyEditor::GetPropType()
{
    return GetPropInfo()->PropType;
}

int64_t TPropertyEditor::GetOrdValue()
{
    return GetOrdValueAt(0);
}

int64_t TPropertyEditor::GetOrdValueAt(int Index)
{
    const TInstProp& p = FPropList.at(size_t(Index));
    // An object property's ordinal value is the object reference, as on the platform.
    if (p.PropInfo->PropType->Kind == TTypeKind::tkClass)
        return int64_t(reinterpret_cast<intptr_t>(GetObjectProp(p.Instance, p.PropInfo)));
    return GetOrdProp(p.Instance, p.PropInfo);
}

// Gives every object of the selection the same value. For an object property the number is the
// address of the object, the reverse of what GetOrdValueAt returns.
void TPropertyEditor::SetOrdValue(int64_t Value)
{
    for (const TInstProp& p : FPropList) {
        if (p.PropInfo->PropType->Kind == TTypeKind::tkClass)
            SetObjectProp(p.Instance, p.PropInfo, reinterpret_cast<TObject*>(intptr_t(Value)));
        else
            SetOrdProp(p.Instance, p.PropInfo, Value);
    }
    // The designer hears of the change once, after the last object has its value.
    Modified();
}

String TPropertyEditor::GetStrValue()
{
    return GetStrValueAt(0);
}

String TPropertyEditor::GetStrValueAt(int Index)
{
    const TInstProp& p = FPropList.at(size_t(Index));
    return GetStrProp(p.Instance, p.PropInfo);
}

void TPropertyEditor::SetStrValue(const String& Value)
{
    for (const TInstProp& p : FPropList) SetStrProp(p.Instance, p.PropInfo, Value);
    Modified();
}

long double TPropertyEditor::GetFloatValue()
{
    const TInstProp& p = FPropList.at(0);
    return GetFloatProp(p.Instance, p.PropInfo);
}

void TPropertyEditor::SetFloatValue(long double Value)
{
    for (const TInstProp& p : FPropList) SetFloatProp(p.Instance, p.PropInfo, Value);
    Modified();
}

TObject* TPropertyEditor::GetObjectValue()
{
    const TInstProp& p = FPropList.at(0);
    return GetObjectProp(p.Instance, p.PropInfo);
}

void TPropertyEditor::SetObjectValue(TObject* Value)
{
    for (const TInstProp& p : FPropList) SetObjectProp(p.Instance, p.PropInfo, Value);
    Modified();
}

// The text is empty when the selected objects differ, so that the first object's value isn't shown
// as if it were everyone's.
String TPropertyEditor::GetVisualValue()
{
    return AllEqual() ? GetValue() : String();
}

void TPropertyEditor::Modified()
{
    if (FDesigner) FDesigner->Modified();
}

void TPropertyEditor::Revert()
{
    const TPropInfo* prop = GetPropInfo();
    if (std::optional<int64_t> value = PropDefault(prop)) SetOrdValue(*value);
    else if (prop->PropType->Kind == TTypeKind::tkUString) SetStrValue(String());
}

// ---- Ordinal, integer, enumeration, set -------------------------------------------------

QEV_DEFINE_CLASS(TOrdinalProperty, TPropertyEditor)

bool TOrdinalProperty::AllEqual()
{
    int64_t first = GetOrdValue();
    for (int i = 1; i < PropCount(); ++i)
        if (GetOrdValueAt(i) != first) return false;
    return true;
}

QEV_DEFINE_CLASS(TIntegerProperty, TOrdinalProperty)

TPropertyAttributes TIntegerProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paRevertable);
}

String TIntegerProperty::GetValue()
{
    return IntToStr(GetOrdValue());
}

void TIntegerProperty::SetValue(const String& Value)
{
    PTypeInfo type = GetPropType();
    int64_t v = type->Kind == TTypeKind::tkInt64 ? StrToInt64(Value) : StrToInt(Value);
    if (v < type->MinValue || v > type->MaxValue)
        throw EPropertyError(u"Value must be between " + IntToStr(type->MinValue) + u" and " + IntToStr(type->MaxValue));
    SetOrdValue(v);
}

QEV_DEFINE_CLASS(TEnumProperty, TOrdinalProperty)

TPropertyAttributes TEnumProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paValueList) | Attr(paSortList) | Attr(paRevertable);
}

String TEnumProperty::GetValue()
{
    int64_t v = GetOrdValue();
    String name = GetEnumName(GetPropType(), v);
    // A value that the type has no name for is shown as its number, so that the property doesn't
    // look empty.
    return name.empty() ? IntToStr(v) : name;
}

void TEnumProperty::GetValues(const TGetStrProc& Proc)
{
    for (const String& name : GetPropType()->EnumNames) Proc(name);
}

void TEnumProperty::SetValue(const String& Value)
{
    int64_t v = GetEnumValue(GetPropType(), Trim(Value));
    if (v < 0) RaiseInvalidValue();
    SetOrdValue(v);
}

QEV_DEFINE_CLASS(TSetProperty, TOrdinalProperty)

TPropertyAttributes TSetProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paRevertable);
}

// Bit i of the value stands for the element with ordinal i. With the names A, B and C the value 5,
// binary 101, gives "[A,C]".
String TSetProperty::GetValue()
{
    const std::vector<String>& names = GetPropType()->CompType->EnumNames;
    int64_t bits = GetOrdValue();
    String out = u"[";
    // The bound of 64 keeps the shift within the width of the value.
    for (size_t i = 0; i < names.size() && i < 64; ++i)
        if (bits & (int64_t(1) << i)) {
            // The opening bracket is already in the text, so a length above 1 means that an
            // element came before this one.
            if (out.size() > 1) out += u",";
            out += names[i];
        }
    return out + u"]";
}

// Reads names separated by commas, with or without the brackets. "[A, C]" becomes "A, C"; the
// comma at 1 ends A, the search goes on from 2 and finds C, and bits 0 and 2 make 5. Nothing is
// stored until the whole text has been read, so a wrong name leaves the objects as they were.
void TSetProperty::SetValue(const String& Value)
{
    String text = Trim(Value);
    if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') text = text.substr(1, text.size() - 2);
    PTypeInfo elements = GetPropType()->CompType;
    int64_t bits = 0;
    size_t start = 0;
    // The test is "<=" so that empty text gets one pass, which adds no element and yields the
    // empty set. The last pass sets comma to the size, and start then goes one past it, which ends
    // the loop.
    while (start <= text.size()) {
        size_t comma = text.find(u',', start);
        if (comma == String::npos) comma = text.size();
        String name = Trim(StringView(text).substr(start, comma - start));
        if (!name.empty()) {
            int64_t element = GetEnumValue(elements, name);
            if (element < 0 || element >= 64) RaiseInvalidValue();
            // Setting a bit twice changes nothing, so a repeated name does no harm.
            bits |= int64_t(1) << element;
        } else if (comma < text.size()) {
            RaiseInvalidValue();  // an empty element between commas
        }
        start = comma + 1;
    }
    SetOrdValue(bits);
}

// ---- Float, string ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TFloatProperty, TPropertyEditor)

bool TFloatProperty::AllEqual()
{
    long double first = GetFloatValue();
    for (int i = 1; i < PropCount(); ++i) {
        TPersistent* instance = GetComponent(i);
        // Object i is read through its own property record, as objects of different classes can
        // have separate records for a property of the same name and type.
        if (GetFloatProp(instance, GetPropInfoAt(i)) != first) return false;
    }
    return true;
}

TPropertyAttributes TFloatProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paRevertable);
}

String TFloatProperty::GetValue()
{
    return FloatToText(GetFloatValue(), GetPropType());
}

void TFloatProperty::SetValue(const String& Value)
{
    SetFloatValue(TextToFloat(Value));
}

QEV_DEFINE_CLASS(TStringProperty, TPropertyEditor)

bool TStringProperty::AllEqual()
{
    String first = GetStrValue();
    for (int i = 1; i < PropCount(); ++i)
        if (GetStrValueAt(i) != first) return false;
    return true;
}

int TStringProperty::GetEditLimit()
{
    return 0x0FFF;
}

TPropertyAttributes TStringProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paRevertable);
}

String TStringProperty::GetValue()
{
    return GetStrValue();
}

void TStringProperty::SetValue(const String& Value)
{
    SetStrValue(Value);
}

QEV_DEFINE_CLASS(TComponentNameProperty, TStringProperty)

void TComponentNameProperty::SetValue(const String& Value)
{
    // Refused before the inherited setter runs, so the component keeps the name it had.
    if (Value.empty()) throw EPropertyError(u"A component on a form needs a name");
    TStringProperty::SetValue(Value);
}

// ---- Class, component reference, event, collection --------------------------------------

QEV_DEFINE_CLASS(TClassProperty, TPropertyEditor)

TPropertyAttributes TClassProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paSubProperties) | Attr(paReadOnly);
}

void TClassProperty::GetProperties(const TGetPropProc& Proc)
{
    TDesignerSelections objects;
    for (int i = 0; i < PropCount(); ++i) {
        TPersistent* instance = GetComponent(i);
        const TPropInfo* prop = GetPropInfoAt(i);
        TObject* part = GetObjectProp(instance, prop);
        if (!part && prop->Make) part = prop->Make(instance);  // shown to be set
        auto* object = Is<TPersistent>(part);
        if (!object) return;  // nothing to show below an unassigned object
        objects.push_back(object);
    }
    GetComponentProperties(objects, Designer(), Proc);
}

String TClassProperty::GetValue()
{
    // The text names the declared type of the property, not the class of the object in it: a
    // property of type TPicture shows "(TPicture)".
    return u"(" + GetPropType()->Name + u")";
}

QEV_DEFINE_CLASS(TComponentProperty, TPropertyEditor)

TPropertyAttributes TComponentProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paValueList) | Attr(paSortList) | Attr(paRevertable);
}

String TComponentProperty::GetValue()
{
    auto* component = Is<TComponent>(GetObjectValue());
    if (!component) return {};
    return ComponentName(component, Designer() ? Designer()->GetRoot() : nullptr);
}

// Offers the components that the root owns directly and whose class fits the property's type.
// Those without a name are left out, because SetValue finds its target by name.
void TComponentProperty::GetValues(const TGetStrProc& Proc)
{
    TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
    if (!root) return;
    TClass cls = GetPropType()->ClassType;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (c->InheritsFrom(cls) && !c->Name().empty()) Proc(c->Name());
    }
}

// Empty text clears the reference. Any other name has to lead to a component of the property's
// class, or the value is refused and the old reference stays.
void TComponentProperty::SetValue(const String& Value)
{
    String name = Trim(Value);
    if (name.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
    TComponent* target = nullptr;
    // The root is compared first because FindComponent looks among the components that the root
    // owns, and the root isn't one of them.
    if (root) target = SameText(root->Name(), name) ? root : root->FindComponent(name);
    if (!target || !target->InheritsFrom(GetPropType()->ClassType)) RaiseInvalidValue();
    SetObjectValue(target);
}

QEV_DEFINE_CLASS(TMethodProperty, TPropertyEditor)

namespace {

// The name of the handler stored in the event, or empty text when the property's value holds no
// method.
String MethodName(TPersistent* instance, const TPropInfo* prop)
{
    TValue v = prop->Get(instance);
    auto* method = std::get_if<TMethodValue>(&v);
    return method ? method->Name : String();
}

}  // namespace

bool TMethodProperty::AllEqual()
{
    String first = GetValue();
    for (int i = 1; i < PropCount(); ++i) {
        TPersistent* instance = GetComponent(i);
        // Compared without regard to case, as method names are in the form's language.
        if (!SameText(MethodName(instance, GetPropInfoAt(i)), first)) return false;
    }
    return true;
}

TPropertyAttributes TMethodProperty::GetAttributes()
{
    return Attr(paMultiSelect) | Attr(paValueList) | Attr(paSortList) | Attr(paRevertable);
}

String TMethodProperty::GetValue()
{
    return MethodName(GetComponent(0), GetPropInfo());
}

void TMethodProperty::GetValues(const TGetStrProc& Proc)
{
    TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
    if (!root) return;
    // Climbs from the form's class to its ancestors, so that inherited methods are offered too,
    // after the form's own.
    for (TClass c = root->ClassType(); c != nullptr; c = c->ClassParent())
        for (const TMethodInfo& m : c->OwnMethods()) Proc(m.Name);
}

void TMethodProperty::SetValue(const String& Value)
{
    String name = Trim(Value);
    TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
    // The form stores the method's name as the form class declares it.
    if (const TMethodInfo* method = root ? FindMethod(root->ClassType(), name) : nullptr) name = method->Name;
    for (int i = 0; i < PropCount(); ++i) {
        TPersistent* instance = GetComponent(i);
        const TPropInfo* prop = GetPropInfoAt(i);
        if (name.empty()) {
            if (!prop->Set) throw EPropertyError(u"Property " + prop->Name + u" is read-only");
            prop->Set(instance, TMethodValue{});
        } else if (root && root->IsDesigning() && !FindMethod(root->ClassType(), name)) {
            // A handler the form's code is still to have: its name is kept, unbound, as a
            // form file keeps the names of its handlers.
            if (!prop->Set) throw EPropertyError(u"Property " + prop->Name + u" is read-only");
            if (!IsValidIdent(name)) throw EPropertyError(u"'" + name + u"' is not a valid method name");
            prop->Set(instance, TMethodValue{name, {}});
        } else {
            SetMethodProp(instance, prop, root, name);
        }
    }
    Modified();
}

QEV_DEFINE_CLASS(TCollectionProperty, TClassProperty)

TPropertyAttributes TCollectionProperty::GetAttributes()
{
    // Without paMultiSelect here, GetComponentProperties leaves collections out when several
    // objects are selected; the editor works on one collection at a time.
    return Attr(paDialog) | Attr(paReadOnly);
}

// Opens the collection itself for editing, so changes go into it directly and the property is
// never assigned. Nothing happens when the property holds no collection.
void TCollectionProperty::Edit()
{
    auto* collection = As<TCollection>(GetObjectValue());
    if (!collection) return;
    ShowCollectionEditor(Designer(), GetComponent(0), collection, GetName());
}

// ---- The collection editor --------------------------------------------------------------

TCollectionEditor::TCollectionEditor(IDesigner* ADesigner, TPersistent* AOwner, TCollection* ACollection,
                                     String APropertyName)
    : FDesigner(ADesigner), FOwner(AOwner), FCollection(ACollection), FPropertyName(std::move(APropertyName))
{
}

String TCollectionEditor::Caption() const
{
    // The owner's path goes before the property's name, as in "Editing Planner1.Items"; without an
    // owner or a path the caption is just "Editing Items".
    String owner = FOwner ? FOwner->GetNamePath() : String();
    return u"Editing " + (owner.empty() ? FPropertyName : owner + u"." + FPropertyName);
}

void TCollectionEditor::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

String TCollectionEditor::ItemText(int Index) const
{
    CheckIndex(Index);
    return IntToStr(Index) + u" - " + FCollection->Items(Index)->DisplayName();
}

TCollectionItem* TCollectionEditor::Add()
{
    TCollectionItem* item = FCollection->Add();
    FSelected = item->Index();
    if (FDesigner) FDesigner->Modified();
    return item;
}

// With three items and the last selected, deleting item 0 moves the selection from 2 to 1, the
// same item as before. Deleting selected item 1 leaves the selection at 1, now its successor.
// Deleting the last item while it is selected falls back to the one before it, and deleting the
// only item gives -1, no selection.
void TCollectionEditor::Delete(int Index)
{
    CheckIndex(Index);
    FCollection->Delete(Index);
    // The selection stays on its item; a deleted selected item hands it to its successor.
    if (FSelected > Index || FSelected >= Count()) --FSelected;
    if (FDesigner) FDesigner->Modified();
}

// An Index of -1 clears the selection; any other value has to be that of an existing item.
void TCollectionEditor::Select(int Index)
{
    if (Index != -1) CheckIndex(Index);
    FSelected = Index;
}

TCollectionItem* TCollectionEditor::SelectedItem() const
{
    return FSelected < 0 ? nullptr : FCollection->Items(FSelected);
}

namespace {

// The front end in force, or null when there is none. Only the address is held, so a front end has
// to outlive the scope that installed it.
IDesignFrontEnd* FrontEnd = nullptr;

}  // namespace

// Installs the new front end and remembers the one it replaces, which the destructor puts back.
// Nested scopes therefore have to end in the reverse order of their creation.
TDesignFrontEndScope::TDesignFrontEndScope(IDesignFrontEnd& AFrontEnd) : FPrevious(std::exchange(FrontEnd, &AFrontEnd)) {}

TDesignFrontEndScope::~TDesignFrontEndScope()
{
    FrontEnd = FPrevious;
}

void ShowCollectionEditor(IDesigner* ADesigner, TPersistent* AOwner, TCollection* ACollection,
                          const String& PropertyName)
{
    // Without a front end there is nobody to show the editor to, and the call does nothing.
    if (!FrontEnd) return;
    // The editor lives only until EditCollection returns, so a front end mustn't keep a reference
    // to it.
    TCollectionEditor editor(ADesigner, AOwner, ACollection, PropertyName);
    FrontEnd->EditCollection(editor);
}

bool ShowFontDialog(TFont& Font)
{
    return FrontEnd && FrontEnd->EditFont(Font);
}

void ShowMenuDesigner(TMenu& Menu, IDesigner* Designer)
{
    if (FrontEnd) FrontEnd->EditMenu(Menu, Designer);
}

QEV_DEFINE_CLASS(TMenuEditor, TComponentEditor)

void TMenuEditor::Edit()
{
    if (auto* menu = Is<TMenu>(GetComponent())) ShowMenuDesigner(*menu, GetDesigner());
}

void TMenuEditor::ExecuteVerb(int)
{
    Edit();
}

String TMenuEditor::GetVerb(int)
{
    return u"Menu Designer…";
}

// ---- Component editors ------------------------------------------------------------------

QEV_DEFINE_CLASS(TComponentEditor, TInterfacedObject)

bool TComponentEditor::QueryInterface(const TGUID& iid, void** result)
{
    if (iid == IComponentEditor::IID) {
        *result = static_cast<IComponentEditor*>(this);
        _AddRef();
        return true;
    }
    return TInterfacedObject::QueryInterface(iid, result);
}

void TComponentEditor::Create(TComponent* AComponent, IDesigner* ADesigner)
{
    FComponent = AComponent;
    FDesigner = ADesigner;
}

void TComponentEditor::Edit()
{
    // The first verb is the default action; a component editor without verbs does nothing.
    if (GetVerbCount() > 0) ExecuteVerb(0);
}

QEV_DEFINE_CLASS(TDefaultEditor, TComponentEditor)

void TDefaultEditor::Edit()
{
    // Cleared first, so that a choice left from an earlier call can't outrank the events of this
    // one.
    FBest = {};
    FBestRank = 0;
    bool Continue = true;
    // The walk can't be broken off from the callback, so once EditProperty has cleared Continue
    // the remaining properties are passed over here.
    GetComponentProperties({GetComponent()}, GetDesigner(), [this, &Continue](const TIntf<IProperty>& Prop) {
        if (Continue) EditProperty(Prop, Continue);
    });
    // Moved to a local before its editor opens: the local keeps the property editor alive during
    // Edit, while this object no longer holds on to it.
    TIntf<IProperty> best = std::move(FBest);
    FBest = {};
    // A cleared Continue means that an override of EditProperty has taken care of the editing
    // itself, as the planner's editor does for ITEMS.
    if (Continue && best) best->Edit();
}

// Remembers the highest-ranked event offered so far, and Edit opens it after the walk. If OnClick
// comes first and OnChange later, rank 2 beats 1 and OnChange is kept. Other events have rank 0,
// which never exceeds the starting rank, so a component with none of the three opens nothing.
void TDefaultEditor::EditProperty(const TIntf<IProperty>& Prop, bool&)
{
    if (Prop->GetPropType()->Kind != TTypeKind::tkMethod) return;
    String name = Prop->GetName();
    int rank = SameText(name, u"OnCreate") ? 3 : SameText(name, u"OnChange") ? 2 : SameText(name, u"OnClick") ? 1 : 0;
    if (rank > FBestRank) {
        FBest = Prop;
        FBestRank = rank;
    }
}

// ---- What the host creates --------------------------------------------------------------

void RegisterDefaultPropertyEditors()
{
    const std::pair<TTypeKind, TClass> byKind[] = {
        {TTypeKind::tkInteger, TIntegerProperty::StaticClass()},  {TTypeKind::tkInt64, TIntegerProperty::StaticClass()},
        {TTypeKind::tkEnumeration, TEnumProperty::StaticClass()}, {TTypeKind::tkSet, TSetProperty::StaticClass()},
        {TTypeKind::tkFloat, TFloatProperty::StaticClass()},      {TTypeKind::tkUString, TStringProperty::StaticClass()},
        {TTypeKind::tkMethod, TMethodProperty::StaticClass()},    {TTypeKind::tkClass, TClassProperty::StaticClass()},
    };
    for (const auto& [kind, editor] : byKind) RegisterPropertyEditor(TypeInfoOfKind(kind), nullptr, u"", editor);
    // Later than the kinds, so that these win over them.
    RegisterPropertyEditor(TCollection::StaticClass()->ClassTypeInfo(), nullptr, u"", TCollectionProperty::StaticClass());
    RegisterPropertyEditor(TComponent::StaticClass()->ClassTypeInfo(), nullptr, u"", TComponentProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoTColor(), nullptr, u"", TColorProperty::StaticClass());
    RegisterPropertyEditor(TFont::StaticClass()->ClassTypeInfo(), nullptr, u"", TFontProperty::StaticClass());
    RegisterComponentEditor(TMenu::StaticClass(), TMenuEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TComponent::StaticClass(), u"Name", TComponentNameProperty::StaticClass());
}

namespace {

// Props[i] is the property of Selection[i] that the editor serves.
TIntf<IProperty> MakePropertyEditor(TClass editorClass, const TDesignerSelections& Selection, IDesigner* Designer,
                                    const std::vector<const TPropInfo*>& Props)
{
    // The unique_ptr owns the new object until the cast has gone through, so a cast that raises
    // doesn't leak it. After release the counted interface reference owns it, and frees it if a
    // later step raises.
    std::unique_ptr<TObject> object(editorClass->NewInstance());
    TPropertyEditor* editor = As<TPropertyEditor>(object.get());
    object.release();
    TIntf<IProperty> result(static_cast<IProperty*>(editor));
    // The order matters: Create sizes the list that SetPropEntry checks its index against, and
    // Initialize comes last, when the editor can already read its properties.
    editor->Create(Designer, int(Selection.size()));
    for (size_t i = 0; i < Selection.size(); ++i) editor->SetPropEntry(int(i), Selection[i], Props[i]);
    editor->Initialize();
    return result;
}

// The property of every selected object that matches Prop of the first, with the same
// editor class; empty when one of them has none.
std::vector<const TPropInfo*> CommonProps(const TDesignerSelections& Selection, const TPropInfo* Prop, TClass editorClass)
{
    // For a single object the result is just Prop and is never empty, so callers can take an empty
    // result to mean that the property isn't shared.
    std::vector<const TPropInfo*> props{Prop};
    for (size_t i = 1; i < Selection.size(); ++i) {
        TClass cls = PublishedClass(Selection[i]);
        const TPropInfo* other = GetPropInfo(cls, Prop->Name);
        // The very same type is required, not merely the same kind, because one editor reads and
        // writes all the objects by the first one's type.
        if (!other || other->PropType != Prop->PropType || GetPropertyEditorClass(cls, other) != editorClass) return {};
        props.push_back(other);
    }
    return props;
}

}  // namespace

// Makes the editor for one given property. Where GetComponentProperties silently passes over a
// property without an editor or one that the selection doesn't share, this raises EPropertyError.
TIntf<IProperty> CreatePropertyEditor(const TDesignerSelections& Selection, IDesigner* Designer,
                                      const TPropInfo* PropInfo)
{
    if (Selection.empty()) throw EPropertyError(u"No object selected for property " + PropInfo->Name);
    TClass editorClass = GetPropertyEditorClass(PublishedClass(Selection[0]), PropInfo);
    if (!editorClass) throw EPropertyError(u"Property " + PropInfo->Name + u" has no editor");
    std::vector<const TPropInfo*> props = CommonProps(Selection, PropInfo, editorClass);
    if (props.empty()) throw EPropertyError(u"Property " + PropInfo->Name + u" is not common to the selection");
    return MakePropertyEditor(editorClass, Selection, Designer, props);
}

std::optional<TFormPlatform> DesignedPlatform(IDesigner* Designer)
{
    auto* form = Designer ? Is<TCustomForm>(Designer->GetRoot()) : nullptr;
    if (!form) return std::nullopt;
    return form->LayoutRules().Platform();
}

void GetComponentProperties(const TDesignerSelections& Selection, IDesigner* Designer, const TGetPropProc& Proc)
{
    if (Selection.empty()) return;
    TClass cls = PublishedClass(Selection[0]);
    const std::optional<TFormPlatform> platform = DesignedPlatform(Designer);
    for (const TPropInfo* prop : GetPropInfos(cls)) {
        if (GetPropInfo(cls, prop->Name) != prop) continue;  // republished further down
        if (platform && !PublishedOn(prop, *platform)) continue;
        if (!prop->Set && prop->PropType->Kind != TTypeKind::tkClass) continue;
        TClass editorClass = GetPropertyEditorClass(cls, prop);
        if (!editorClass) continue;
        std::vector<const TPropInfo*> props = CommonProps(Selection, prop, editorClass);
        if (props.empty()) continue;
        TIntf<IProperty> editor = MakePropertyEditor(editorClass, Selection, Designer, props);
        if (Selection.size() > 1 && !(editor->GetAttributes() & Attr(paMultiSelect))) continue;
        Proc(editor);
    }
}

TIntf<IComponentEditor> GetComponentEditor(TComponent* Component, IDesigner* Designer)
{
    TClass editorClass = FindRegisteredComponentEditor(Component->ClassType());
    // A component class without a registered editor gets the default one, which looks for an event
    // to open.
    if (!editorClass) editorClass = TDefaultEditor::StaticClass();
    // Ownership passes as in MakePropertyEditor: from the unique_ptr to the counted reference once
    // the cast has succeeded.
    std::unique_ptr<TObject> object(editorClass->NewInstance());
    TComponentEditor* editor = As<TComponentEditor>(object.get());
    object.release();
    TIntf<IComponentEditor> result(static_cast<IComponentEditor*>(editor));
    editor->Create(Component, Designer);
    return result;
}
