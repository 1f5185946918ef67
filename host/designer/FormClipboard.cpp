#include "designer/FormClipboard.h"

#include "designer/DesignSurface.h"
#include "FormDocument.h"
#include "formfile/ComponentWriter.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

constexpr int PasteOffset = 8;

// Any number of objects read as the children of a root made for the purpose.
TFormFile ParseObjects(const std::string& text)
{
    try {
        return TFormFile::Parse("object Clipboard: TForm\n" + text + "\nend\n");
    } catch (const EReadError&) {
        throw EReadError(u"The clipboard holds no components");
    }
}

void CollectOwned(const TComponent* owner, std::vector<TComponent*>& out)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        out.push_back(owner->Components(i));
        CollectOwned(owner->Components(i), out);
    }
}

// The first name of Name's stem (Name without its trailing digits) that is not taken.
String FreeName(const String& name, const std::set<String>& taken)
{
    size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= u'0' && name[stem - 1] <= u'9') --stem;
    String base = name.substr(0, stem);
    if (base.empty()) base = u"Component";
    for (int n = 1;; ++n) {
        String candidate = base + IntToStr(n);
        if (!taken.count(UpperCase(candidate))) return candidate;
    }
}

TFormProperty* IntegerProperty(TFormObject& object, StringView name)
{
    TFormProperty* p = object.FindProperty(name);
    return p && p->Value.Kind == TFormValueKind::vaInteger ? p : nullptr;
}

// Where the components of Parent lie (their Left and Top), which a paste is not to cover.
std::set<std::pair<int64_t, int64_t>> TakenSpots(const TComponent* root, const TComponent* parent)
{
    std::set<std::pair<int64_t, int64_t>> spots;
    if (auto* container = Is<TWinControl>(const_cast<TComponent*>(parent)))
        for (int i = 0; i < container->ControlCount(); ++i)
            spots.insert({container->Controls(i)->Left(), container->Controls(i)->Top()});
    if (parent == root)
        for (int i = 0; i < root->ComponentCount(); ++i) {
            TRect bounds;
            if (!Is<TControl>(root->Components(i)) && ComponentBounds(root->Components(i), bounds))
                spots.insert({bounds.Left, bounds.Top});
        }
    return spots;
}

// Moves the objects that have a place of their own (Left and Top) to where a paste puts them.
void PlacePasted(std::vector<std::unique_ptr<TFormObject>>& objects, const TComponent* root, const TComponent* parent,
                 const TPoint* at)
{
    struct TPlaced {
        TFormProperty* Left;
        TFormProperty* Top;
        int64_t Width, Height;
    };
    std::vector<TPlaced> placed;
    for (auto& object : objects) {
        TFormProperty* left = IntegerProperty(*object, u"Left");
        TFormProperty* top = IntegerProperty(*object, u"Top");
        if (!left || !top) continue;
        TFormProperty* width = IntegerProperty(*object, u"Width");
        TFormProperty* height = IntegerProperty(*object, u"Height");
        placed.push_back({left, top, width ? width->Value.Integer() : 0, height ? height->Value.Integer() : 0});
    }
    if (placed.empty()) return;
    int64_t dx = 0, dy = 0;
    if (at) {
        dx = at->X - placed[0].Left->Value.Integer();
        dy = at->Y - placed[0].Top->Value.Integer();
    } else {
        const auto spots = TakenSpots(root, parent);
        auto covers = [&] {
            return std::any_of(placed.begin(), placed.end(), [&](const TPlaced& p) {
                return spots.count({p.Left->Value.Integer() + dx, p.Top->Value.Integer() + dy}) > 0;
            });
        };
        // A form holds far fewer components than it takes steps to run out of room.
        for (int step = 0; step < 10000 && covers(); ++step) dx += PasteOffset, dy += PasteOffset;
    }
    // Where they would start outside the client area, showing nothing, they come in as far
    // as it takes to show whole (or from its left or top edge, when it is smaller).
    TPoint client = ClientArea(parent);
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const TPlaced& p : placed) {
        left = std::min(left, p.Left->Value.Integer() + dx);
        top = std::min(top, p.Top->Value.Integer() + dy);
        right = std::max(right, p.Left->Value.Integer() + dx + p.Width);
        bottom = std::max(bottom, p.Top->Value.Integer() + dy + p.Height);
    }
    auto comeIn = [](int64_t from, int64_t to, int64_t size) -> int64_t {
        if (to <= 0) return -from;  // before the area: at its start
        if (size > 0 && from >= size) return std::max<int64_t>(0, size - (to - from)) - from;  // past its end
        return 0;
    };
    dx += comeIn(left, right, client.X);
    dy += comeIn(top, bottom, client.Y);
    for (const TPlaced& p : placed) {
        if (dx) p.Left->SetValue(TFormValue::FromInteger(p.Left->Value.Integer() + dx));
        if (dy) p.Top->SetValue(TFormValue::FromInteger(p.Top->Value.Integer() + dy));
    }
}

}  // namespace

std::string ComponentsText(const std::vector<TComponent*>& components, const TComponent* root)
{
    std::vector<TComponent*> candidates;
    CollectOwned(root, candidates);
    std::string text;
    TMadeValues made;  // what a new one has of its own goes without saying, as in a saved form
    for (TComponent* component : components) {
        TBuilt built;
        std::unique_ptr<TFormObject> object = BuildObject(component, root, candidates, built);
        for (const auto& [c, node] : built) made.DropFrom(*node, c);
        text += FormObjectText(*object, 0, "\n") + "\n";
    }
    return text;
}

TFormFile PastedObjects(const std::string& clipboard, const TComponent* root, const TComponent* parent, const TPoint* at)
{
    TFormFile clip = ParseObjects(clipboard);
    if (clip.Root.Children.empty()) throw EReadError(u"The clipboard holds no components");

    std::set<String> taken{UpperCase(root->Name())};
    std::vector<TComponent*> owned;
    CollectOwned(root, owned);
    for (const TComponent* c : owned) taken.insert(UpperCase(c->Name()));
    std::map<String, String> renamed;  // upper-case old name: new name
    std::function<void(TFormObject&)> rename = [&](TFormObject& object) {
        if (String name = object.Name(); !name.empty()) {
            if (taken.count(UpperCase(name))) {
                String free = FreeName(name, taken);
                renamed[UpperCase(name)] = free;
                object.SetName(free);
                object.DropHead();  // written anew from the fields
                name = free;
            }
            taken.insert(UpperCase(name));
        }
        for (auto& child : object.Children) rename(*child);
    };
    std::function<void(TFormObject&)> relink = [&](TFormObject& object) {
        for (TFormProperty& prop : object.Properties()) {
            if (prop.Value.Kind != TFormValueKind::vaIdent) continue;
            auto it = renamed.find(UpperCase(prop.Value.Str()));
            if (it != renamed.end()) prop.SetValue(TFormValue::FromIdent(it->second));
        }
        for (auto& child : object.Children) relink(*child);
    };
    for (auto& object : clip.Root.Children) rename(*object);
    for (auto& object : clip.Root.Children) {
        relink(*object);
        std::erase_if(object->Properties(), [](const TFormProperty& p) { return SameText(p.Name(), u"TabOrder"); });
    }
    PlacePasted(clip.Root.Children, root, parent, at);
    return clip;
}
