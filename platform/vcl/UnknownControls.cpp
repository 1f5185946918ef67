#include "vcl/UnknownControls.h"

#include "rtl/SysUtils.h"

// ---- TUnknownControl ------------------------------------------------------------------

TClass TUnknownControl::StaticClass()
{
    static const TClassInfo info(u"TUnknownControl", TWinControl::StaticClass(), nullptr,
                                 HiddenProperties(TWinControl::StaticClass(), true));
    return &info;
}

TUnknownControl::TUnknownControl(String className, TKeptSet kept)
    : FKept(std::move(className), StaticClass(), std::move(kept))
{
    FollowKeptAlign();
}

void TUnknownControl::FollowKeptAlign()
{
    TAlign align = TAlign::alNone;
    for (const TKeptProperty& p : FKept.Properties())
        if (SameText(p.Name, u"Align") && p.Value.Kind == TFormValueKind::vaIdent)
            if (int64_t value = GetEnumValue(TypeInfo<TAlign>(), p.Value.Str()); value >= 0) align = TAlign(value);
    SetAlign(align);
}

TComponent* TUnknownControl::GetParentComponent() const
{
    return Parent() ? Parent() : FHolder;
}

void TUnknownControl::SetParentComponent(TComponent* Value)
{
    if (Value == nullptr || Is<TWinControl>(Value)) {
        SetComponentReference(FHolder, static_cast<TComponent*>(nullptr));
        TWinControl::SetParentComponent(Value);
        return;
    }
    SetParent(nullptr);
    SetComponentReference(FHolder, Value);
}

void TUnknownControl::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FHolder) FHolder = nullptr;
}

// ---- TGenericRoot ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TGenericRoot, TForm)

TGenericRoot::TGenericRoot(String className, TKeptSet kept)
    : FKept(std::move(className), StaticClass(), std::move(kept))
{
}

TGenericRoot* CreateGenericRoot(const TFormObject& node, const std::shared_ptr<const std::string>& text)
{
    TKeptList kept(text);
    for (const TFormProperty& p : node.Properties()) {
        StringView name = p.Name();
        if (GetPropInfo(TForm::StaticClass(), name.substr(0, name.find(u'.')))) continue;
        kept.Add(p.Name(), p.Value);
    }
    return new TGenericRoot(node.ClassName(), kept.Take());
}

TGenericRoot::~TGenericRoot()
{
    // The children go while this object still answers to its class.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}
