#include "vcl/UnknownControls.h"

#include "formfile/ComponentReader.h"
#include "rtl/SysUtils.h"

#include <cstdlib>
#include <vector>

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

namespace {

bool EndsWith(StringView className, StringView end)
{
    return className.size() > end.size() && SameText(className.substr(className.size() - end.size()), end);
}

// The alignment of a class of another library whose file gives it none: as the platform's
// tool bars, status bars, button panels and splitters have theirs, for a class whose name
// ends as theirs do (which derives from them, as such classes do); the docks that hold
// tool bars lie at the top too; else none.
TAlign NamedAlign(StringView className)
{
    static const std::pair<StringView, TAlign> ends[] = {
        {u"ToolBar", TAlign::alTop},        {u"CoolBar", TAlign::alTop},  {u"StatusBar", TAlign::alBottom},
        {u"ButtonPanel", TAlign::alBottom}, {u"Splitter", TAlign::alLeft}, {u"Dock", TAlign::alTop},
    };
    for (const auto& [end, align] : ends)
        if (EndsWith(className, end)) return align;
    return TAlign::alNone;
}

// A dock keeps its edge as its Position (dpTop, dpBottom, dpLeft, dpRight), which aligns it.
TAlign DockAlign(StringView position)
{
    static const std::pair<StringView, TAlign> edges[] = {
        {u"dpTop", TAlign::alTop}, {u"dpBottom", TAlign::alBottom}, {u"dpLeft", TAlign::alLeft}, {u"dpRight", TAlign::alRight}};
    for (const auto& [name, align] : edges)
        if (SameText(position, name)) return align;
    return TAlign::alNone;
}

}  // namespace

void TUnknownControl::FollowKeptAlign()
{
    TAlign align = NamedAlign(ClassName());
    const bool dock = EndsWith(ClassName(), u"Dock");
    for (const TKeptProperty& p : FKept.Properties()) {
        if (p.Value.Kind != TFormValueKind::vaIdent) continue;
        if (SameText(p.Name, u"Align")) {
            if (int64_t value = GetEnumValue(TypeInfo<TAlign>(), p.Value.Str()); value >= 0) align = TAlign(value);
        } else if (dock && SameText(p.Name, u"Position")) {
            if (TAlign edge = DockAlign(p.Value.Str()); edge != TAlign::alNone) align = edge;
        }
    }
    SetAlign(align);
}

namespace {

// The properties of every control that lay it or its children out.
bool IsLayoutProperty(StringView name)
{
    static const StringView whole[] = {u"Anchors", u"AlignWithMargins", u"ClientWidth", u"ClientHeight"};
    static const StringView parts[] = {u"AnchorSideLeft.", u"AnchorSideTop.", u"AnchorSideRight.", u"AnchorSideBottom.",
                                       u"BorderSpacing.", u"Constraints.", u"Margins.", u"ChildSizing.", u"Padding."};
    for (StringView w : whole)
        if (SameText(name, w)) return true;
    for (StringView p : parts)
        if (name.size() > p.size() && SameText(name.substr(0, p.size()), p)) return true;
    return false;
}

// The component a kept reference names: a component of the form, the form itself, or (as
// the LCL writes it) Owner for the form.
TComponent* Referenced(const TComponent& from, StringView name)
{
    TComponent* root = from.Owner();
    if (!root) return nullptr;
    if (SameText(name, u"Owner") || SameText(name, root->Name())) return root;
    return root->FindComponent(name);
}

}  // namespace

bool TUnknownControl::FollowKeptLayout()
{
    bool followed = false;
    for (const TKeptProperty& kept : FKept.Properties()) {
        if (!IsLayoutProperty(kept.Name)) continue;
        try {
            // Through the properties every control publishes, not those of the unknown class.
            TObject* object = this;
            TClass cls = TWinControl::StaticClass();
            StringView path = kept.Name;
            for (size_t dot; (dot = path.find(u'.')) != StringView::npos; path = path.substr(dot + 1)) {
                const TPropInfo* part = GetPropInfo(cls, path.substr(0, dot));
                if (!part || !part->Make) throw EPropertyError(u"not a part");
                object = part->Make(object);
                cls = object->ClassType();
            }
            const TPropInfo* prop = GetPropInfo(cls, path);
            if (!prop || !prop->Set) continue;
            if (prop->PropType->Kind == TTypeKind::tkClass) {
                if (kept.Value.Kind != TFormValueKind::vaIdent) continue;
                SetObjectProp(object, prop, SameText(kept.Value.Str(), u"nil") ? nullptr : Referenced(*this, kept.Value.Str()));
            } else {
                SetOrdProp(object, prop, FormOrdinal(prop->PropType, kept.Value));
            }
            followed = true;
        } catch (const Exception&) {
        }
    }
    return followed;
}

void TUnknownControl::Loaded()
{
    const bool followed = FollowKeptLayout();
    // Where the platform's rules don't put its children where its file says, its class lays
    // them out in a way of its own (a grid, a stack of panels): they stay as they are.
    std::vector<TRect> read;
    for (int i = 0; i < ControlCount(); ++i) read.push_back(Controls(i)->BoundsRect());
    TWinControl::Loaded();
    auto near = [](const TRect& a, const TRect& b) {
        return std::abs(a.Left - b.Left) <= 2 && std::abs(a.Top - b.Top) <= 2 && std::abs(a.Right - b.Right) <= 2 &&
               std::abs(a.Bottom - b.Bottom) <= 2;
    };
    bool moved = false;
    for (int i = 0; i < ControlCount(); ++i) moved |= !near(Controls(i)->BoundsRect(), read[size_t(i)]);
    if (moved) {
        SetPlacesOwnChildren(true);
        for (int i = 0; i < ControlCount(); ++i) {
            const TRect& r = read[size_t(i)];
            Controls(i)->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        }
    }
    // Its siblings were laid out before it knew its anchors.
    if (followed && Parent() && !(Parent()->ComponentState() & csLoading)) Parent()->AlignControls();
}

void TUnknownControl::KeptChanged()
{
    FollowKeptAlign();
    FollowKeptLayout();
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
