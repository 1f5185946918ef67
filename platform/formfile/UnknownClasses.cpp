#include "formfile/UnknownClasses.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

std::vector<TPropInfo> HiddenProperties(TClass ancestor, bool keepBounds)
{
    std::vector<TPropInfo> hidden;
    for (const TPropInfo* p : GetPropInfos(ancestor)) {
        if (SameText(p->Name, u"Name") || (keepBounds && IsBoundsProperty(p->Name))) continue;
        TPropInfo shadow;
        shadow.Name = p->Name;
        shadow.PropType = TypeInfoString();
        shadow.Get = [](const TObject*) { return TValue(String()); };
        shadow.Stored = false;
        hidden.push_back(std::move(shadow));
    }
    return hidden;
}

namespace {

std::string OneLine(const std::string& text)
{
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            line += text[i];
            continue;
        }
        while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\r' || text[i + 1] == '\n')) ++i;
        line += ' ';
    }
    return line;
}

// The kept properties of components and collection items of known classes, each dropped
// when its object goes: a component tells by its free notification, an item as it goes.
class TKeptOfKnown : public TComponent {
public:
    std::unordered_map<const TObject*, std::unique_ptr<TKeptProperties>> Kept;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // Leaving its owner, a component keeps them; only its end drops them.
        if (operation == TOperation::opRemove && (component->ComponentState() & csDestroying)) Kept.erase(component);
    }
};

// Made once and never destroyed: components may outlive any static object.
TKeptOfKnown& KeptOfKnown()
{
    static TKeptOfKnown* kept = new TKeptOfKnown();
    return *kept;
}

void ItemGone(const TCollectionItem* item)
{
    KeptOfKnown().Kept.erase(item);
}

TMakeUnknownControl& MakeUnknownControl()
{
    static TMakeUnknownControl make = nullptr;
    return make;
}

}  // namespace

PTypeInfo TypeInfoKeptText()
{
    static const TTypeInfo info{TTypeKind::tkUString, u"TKeptText"};
    return &info;
}

// ---- TKeptProperties ------------------------------------------------------------------

bool TKeptList::Add(const String& name, const TFormValue& value)
{
    size_t at = FProperties.size();
    if (FAt.empty()) {
        auto same = [&](const TKeptProperty& kept) { return SameText(kept.Name, name); };
        at = size_t(std::find_if(FProperties.begin(), FProperties.end(), same) - FProperties.begin());
    } else if (auto it = FAt.find(UpperCase(name)); it != FAt.end()) {
        at = it->second;
    }
    if (at < FProperties.size()) {
        FProperties[at].Value = value;
        return false;
    }
    FProperties.push_back({name, value});
    if (!FAt.empty()) FAt.emplace(UpperCase(name), at);
    else if (FProperties.size() > Few)
        for (size_t i = 0; i < FProperties.size(); ++i) FAt.emplace(UpperCase(FProperties[i].Name), i);
    return true;
}

TKeptSet TKeptList::Take()
{
    FAt.clear();
    FProperties.shrink_to_fit();  // kept as long as the component
    return {std::move(FProperties), std::move(FText)};
}

namespace {

// The class that publishes kept properties of these names, under ClassName and derived from
// Base: one for all the objects that keep the same names in the same order (a form's
// thousand columns of one third-party grid make one), for as long as one of them lives.
std::shared_ptr<const TClassInfo> KeptClass(const String& className, TClass base, const std::vector<TKeptProperty>& properties)
{
    static std::mutex lock;
    static std::unordered_map<String, std::weak_ptr<const TClassInfo>> classes;
    static size_t sweepAt = 64;
    String key = className + u'\0' + IntToHex(int64_t(reinterpret_cast<uintptr_t>(base)), 16);
    for (const TKeptProperty& kept : properties) key += u'\0' + kept.Name;
    std::lock_guard guard(lock);
    std::weak_ptr<const TClassInfo>& known = classes[key];
    if (std::shared_ptr<const TClassInfo> cls = known.lock()) return cls;
    std::vector<TPropInfo> published;
    for (size_t i = 0; i < properties.size(); ++i) {
        TPropInfo p;
        p.Name = properties[i].Name;
        p.PropType = TypeInfoKeptText();
        p.Get = [i](const TObject* o) { return TValue(KeptPropertiesOf(o)->Text(i)); };
        p.Set = [i](TObject* o, const TValue& v) {
            KeptPropertiesOf(o)->SetText(i, std::get<String>(v));
            if (auto* keeps = dynamic_cast<TKeepsProperties*>(o)) keeps->KeptChanged();
        };
        published.push_back(std::move(p));
    }
    auto cls = std::make_shared<const TClassInfo>(className, base, nullptr, std::move(published));
    known = cls;
    // Classes whose objects are all gone leave their entries; they go once there are twice
    // as many entries as after the last sweep.
    if (classes.size() >= sweepAt) {
        std::erase_if(classes, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<size_t>(64, 2 * classes.size());
    }
    return cls;
}

}  // namespace

TKeptProperties::TKeptProperties(String className, TClass base, TKeptSet kept)
    : FProperties(std::move(kept.Properties)), FText(std::move(kept.Text)), FClass(KeptClass(className, base, FProperties))
{
    if (!FText)
        for (TKeptProperty& k : FProperties) k.Value.Detach();
}

TKeptProperties::~TKeptProperties() = default;

String TKeptProperties::Text(size_t index) const
{
    return Utf8ToString(OneLine(FormValueDisplayText(FProperties.at(index).Value)));
}

void TKeptProperties::SetText(size_t index, StringView text)
{
    TKeptProperty& kept = FProperties.at(index);
    String invalid = u"'" + String(text) + u"' is not a value of a form file";
    // The value is read as the reader reads it, inside an object of its own.
    std::string form = "object A: TA\n  " + StringToUtf8(kept.Name) + " = " + StringToUtf8(text) + "\nend\n";
    TFormFile file;
    try {
        file = TFormFile::Parse(form);
    } catch (const EReadError&) {
        throw EPropertyError(invalid);
    }
    if (file.Root.Properties().size() != 1 || !file.Root.Children.empty()) throw EPropertyError(invalid);
    TFormValue value = std::move(file.Root.Properties()[0].Value);
    value.Detach();  // written anew in the file's layout, and no longer of the text read here
    kept.Value = std::move(value);
    kept.Edited = true;
}

void TKeptProperties::Put(size_t index, const TKeptProperty& property)
{
    TKeptProperty& kept = FProperties.at(index);
    kept.Value = property.Value;
    kept.Edited = property.Edited;
}

namespace {

bool RenameIn(TFormValue& value, StringView oldName, StringView newName)
{
    switch (value.Kind) {
    case TFormValueKind::vaIdent: {
        String ident = value.Str();
        bool names = ident.size() >= oldName.size() && SameText(StringView(ident).substr(0, oldName.size()), oldName) &&
                     (ident.size() == oldName.size() || ident[oldName.size()] == u'.');
        if (!names) return false;
        value = TFormValue::FromIdent(String(newName) + ident.substr(oldName.size()));
        return true;
    }
    case TFormValueKind::vaList: {
        std::vector<TFormValue> list = value.List();
        bool changed = false;
        for (TFormValue& element : list) changed = RenameIn(element, oldName, newName) || changed;
        if (changed) value = TFormValue::FromList(std::move(list));
        return changed;
    }
    case TFormValueKind::vaCollection: {
        bool changed = false;
        for (TFormItem& item : value.Items())
            for (TFormProperty& property : item.Properties) {
                TFormValue renamed = property.Value;
                if (!RenameIn(renamed, oldName, newName)) continue;
                property.SetValue(std::move(renamed));
                changed = true;
            }
        return changed;
    }
    default:
        return false;
    }
}

}  // namespace

bool TKeptProperties::Rename(StringView oldName, StringView newName)
{
    bool changed = false;
    for (TKeptProperty& kept : FProperties) {
        // The value is changed on a copy: one that names no component keeps its text as read.
        TFormValue value = kept.Value;
        if (!RenameIn(value, oldName, newName)) continue;
        kept.Value = std::move(value);
        kept.Edited = true;
        changed = true;
    }
    return changed;
}

bool TKeptProperties::Merge(const String& name, const TFormValue& value, bool replace)
{
    auto same = [&](const TKeptProperty& kept) { return SameText(kept.Name, name); };
    auto it = std::find_if(FProperties.begin(), FProperties.end(), same);
    if (it != FProperties.end() && !replace) return false;
    TFormValue decoded = value;
    decoded.Detach();
    if (it != FProperties.end()) {
        it->Value = std::move(decoded);
        return false;
    }
    FProperties.push_back({name, std::move(decoded)});
    FClass = KeptClass(FClass->ClassName(), FClass->ClassParent(), FProperties);
    return true;
}

// ---- The classes ----------------------------------------------------------------------

TClass TUnknownComponent::StaticClass()
{
    static const TClassInfo info(u"TUnknownComponent", TComponent::StaticClass(), nullptr,
                                 HiddenProperties(TComponent::StaticClass(), false));
    return &info;
}

TUnknownComponent::TUnknownComponent(String className, TKeptSet kept)
    : FKept(std::move(className), StaticClass(), std::move(kept))
{
}

void TUnknownComponent::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FHolder) FHolder = nullptr;
}

// ---- Helpers --------------------------------------------------------------------------

const TKeptProperties* KeptPropertiesOf(const TObject* object)
{
    return KeptPropertiesOf(const_cast<TObject*>(object));
}

TKeptProperties* KeptPropertiesOf(TObject* object)
{
    if (auto* keeps = dynamic_cast<TKeepsProperties*>(object)) return &keeps->Kept();
    auto& known = KeptOfKnown().Kept;
    if (known.empty()) return nullptr;
    auto it = known.find(object);
    return it == known.end() ? nullptr : it->second.get();
}

void KeepUnpublished(TPersistent* object, TKeptSet properties)
{
    TKeptOfKnown& known = KeptOfKnown();
    TClass cls = object->ClassType();
    known.Kept[object] = std::make_unique<TKeptProperties>(cls->ClassName(), cls, std::move(properties));
    if (auto* component = Is<TComponent>(object)) known.FreeNotification(component);
    else As<TCollectionItem>(object)->NotifyGone(ItemGone);
}

TClass PublishedClass(const TObject* object)
{
    const TKeptProperties* kept = KeptPropertiesOf(object);
    return kept ? kept->Class() : object->ClassType();
}

bool IsBoundsProperty(StringView name)
{
    return SameText(name, u"Left") || SameText(name, u"Top") || SameText(name, u"Width") || SameText(name, u"Height");
}

bool HasBounds(const TFormObject& node)
{
    for (const TFormProperty& p : node.Properties())
        if (SameText(p.Name(), u"Width") || SameText(p.Name(), u"Height")) return true;
    return false;
}

void RegisterUnknownControl(TMakeUnknownControl make)
{
    MakeUnknownControl() = make;
}

TComponent* CreateUnknownComponent(const TFormObject& node, const std::shared_ptr<const std::string>& text)
{
    TMakeUnknownControl makeControl = MakeUnknownControl();
    bool control = makeControl && HasBounds(node);
    TKeptList kept(text);
    for (const TFormProperty& p : node.Properties())
        if (!control || !IsBoundsProperty(p.Name())) kept.Add(p.Name(), p.Value);
    if (control) return makeControl(node.ClassName(), kept.Take());
    return new TUnknownComponent(node.ClassName(), kept.Take());
}
