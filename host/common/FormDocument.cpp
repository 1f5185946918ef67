#include "FormDocument.h"

#include "FormAncestors.h"
#include "formfile/ComponentReader.h"
#include "formfile/ComponentWriter.h"
#include "rtl/SysUtils.h"
#include "vcl/Menus.h"
#include "vcl/UnknownControls.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace {

// Forgets where each part of an object stood, so that it is indented anew where it goes.
void DropLayout(std::vector<TFormProperty>& props)
{
    for (TFormProperty& p : props) {
        p.DropLeading();
        for (TFormItem& item : p.Value.Items()) {
            item.DropLeadings();
            DropLayout(item.Properties);
        }
        if (p.Value.Kind == TFormValueKind::vaCollection) p.Value.CloseLeading() = {};
    }
}

void DropLayout(TFormObject& object)
{
    object.DropLeadings();
    DropLayout(object.Properties());
    for (auto& child : object.Children) DropLayout(*child);
}

// Whether the tree reads over ancestors: an inherited root, or an inline object anywhere.
bool HasAncestors(const TFormObject& node)
{
    return node.Kind != TFormObjectKind::okObject ||
           std::any_of(node.Children.begin(), node.Children.end(), [](const auto& c) { return HasAncestors(*c); });
}

bool Contains(const TFormObject& tree, const TFormObject* node)
{
    if (&tree == node) return true;
    return std::any_of(tree.Children.begin(), tree.Children.end(), [&](const auto& c) { return Contains(*c, node); });
}

// Moves Node from OldParent to the end of NewParent's children, unless that would put it
// inside itself; whether it moved.
bool MoveObject(TFormObject& oldParent, TFormObject* node, TFormObject* newParent)
{
    if (Contains(*node, newParent)) return false;
    auto it = std::find_if(oldParent.Children.begin(), oldParent.Children.end(),
                           [&](const auto& c) { return c.get() == node; });
    if (it == oldParent.Children.end()) return false;
    std::unique_ptr<TFormObject> moved = std::move(*it);
    oldParent.Children.erase(it);
    DropLayout(*moved);
    newParent->Children.push_back(std::move(moved));
    return true;
}

// Where a component stands among what its holder holds in order: a control among its
// parent's controls, a menu item among its parent item's items; −1 for others.
int PlaceInHolder(const TComponent* component)
{
    if (auto* control = dynamic_cast<const TControl*>(component); control && control->Parent())
        return control->Parent()->ControlIndex(control);
    if (auto* item = dynamic_cast<const TMenuItem*>(component); item && item->Parent()) return item->Parent()->IndexOf(item);
    return -1;
}

// The objects inside an object follow the order their components stand in (a control
// brought to the front comes last, a menu item moved up comes sooner); an object of what
// holds no order keeps its place among them.
template <class TMapped>
void FollowHolderOrder(const std::vector<TMapped>& mapped)
{
    std::unordered_map<const TFormObject*, const TComponent*> componentOf;
    for (const auto& m : mapped) componentOf[m.Node] = m.Component;
    for (const auto& m : mapped) {
        auto& children = m.Node->Children;
        if (children.size() < 2) continue;
        std::vector<size_t> slots;
        std::vector<int> order;
        for (size_t i = 0; i < children.size(); ++i) {
            auto child = componentOf.find(children[i].get());
            if (child == componentOf.end() || child->second->GetParentComponent() != m.Component) continue;
            int place = PlaceInHolder(child->second);
            if (place < 0) continue;
            slots.push_back(i);
            order.push_back(place);
        }
        if (std::is_sorted(order.begin(), order.end())) continue;
        std::vector<std::pair<int, std::unique_ptr<TFormObject>>> moving;
        for (size_t k = 0; k < slots.size(); ++k) moving.emplace_back(order[k], std::move(children[slots[k]]));
        std::stable_sort(moving.begin(), moving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < slots.size(); ++k) children[slots[k]] = std::move(moving[k].second);
    }
}

}  // namespace

namespace {

// Learns which components of a document are destroyed while the designer works. One that
// only leaves its owner (a deletion that an undo may take back) is alive still: whether it
// is back when the form is saved, its owner tells.
class TRemovalWatcher : public TComponent {
public:
    std::set<const TComponent*> Gone;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        if (operation == TOperation::opRemove && (component->ComponentState() & csDestroying)) Gone.insert(component);
    }
};

}  // namespace

struct TFormDocument::TState {
    struct TMapped {
        TComponent* Component;
        TFormObject* Node;
        TComponent* Owner;  // as it was read: a component that leaves it leaves the file
    };
    TRemovalWatcher Watcher;
    std::vector<TMapped> Mapped;  // in reading order, which moved objects keep
    TDeviations Deviations;
    // The objects of components that only ancestors have, outside the tree until they get
    // something to write.
    std::unordered_map<const TFormObject*, std::unique_ptr<TFormObject>> Detached;
    // The root's name after reading: a root whose file name it refused keeps that name.
    String RootName;
    // The object of a component taken off the form (deleted, or added and undone), put aside
    // with where it stood while an undo may bring the component back: back, it is written as
    // before. It goes for good once a component of it is destroyed (the history let it go).
    struct TAside {
        TFormObject* Parent;
        size_t Index;
        std::unique_ptr<TFormObject> Node;
        std::vector<TMapped> Mapped;  // the node's first, then those of the objects inside it
    };
    std::vector<TAside> Aside;  // in the order put aside

    // Lets go of what was put aside at I; its components are alive or in Gone.
    std::unique_ptr<TFormObject> DropAside(size_t i)
    {
        for (const TMapped& m : Aside[i].Mapped)
            if (!Watcher.Gone.count(m.Component)) Watcher.RemoveFreeNotification(m.Component);
        std::unique_ptr<TFormObject> node = std::move(Aside[i].Node);
        Aside.erase(Aside.begin() + ptrdiff_t(i));
        return node;
    }
    // Objects that go for good take what was put aside from inside them along.
    void DropAsideIn(std::vector<std::unique_ptr<TFormObject>> going)
    {
        for (size_t d = 0; d < going.size(); ++d)
            for (size_t i = Aside.size(); i-- > 0;)
                if (Contains(*going[d], Aside[i].Parent)) going.push_back(DropAside(i));
    }

    void Map(TComponent* component, TFormObject* node)
    {
        Watcher.FreeNotification(component);
        Mapped.push_back({component, node, component->Owner()});
        FIndexed = false;
    }
    // After components left Mapped.
    void Unmapped() { FIndexed = false; }

    // The object of a mapped component, else nullptr.
    TFormObject* Find(const TComponent* component)
    {
        auto before = [&](uint32_t i, const TComponent* c) { return std::less<>()(Mapped[i].Component, c); };
        if (!FIndexed) {
            FByComponent.resize(Mapped.size());
            for (uint32_t i = 0; i < FByComponent.size(); ++i) FByComponent[i] = i;
            std::sort(FByComponent.begin(), FByComponent.end(),
                      [&](uint32_t a, uint32_t b) { return before(a, Mapped[b].Component); });
            FIndexed = true;
        }
        auto it = std::lower_bound(FByComponent.begin(), FByComponent.end(), component, before);
        return it != FByComponent.end() && Mapped[*it].Component == component ? Mapped[*it].Node : nullptr;
    }

private:
    // Mapped's places in the order of their components' addresses, made again when Mapped
    // changed: four bytes a component where a hash map takes ten times as much.
    std::vector<uint32_t> FByComponent;
    bool FIndexed = false;
};

TFormDocument::TFormDocument() : FState(std::make_unique<TState>()) {}

TFormDocument::~TFormDocument()
{
    // The watcher goes first, so that destroying the form tells it nothing.
    FState.reset();
    delete FRoot;
}

std::unique_ptr<TFormDocument> TFormDocument::Open(const std::string& fileName)
{
    TFileStamp stamp;
    std::unique_ptr<TFormDocument> document = FromOwnedText(ReadFileStamped(fileName, MaxFormFileSize, &stamp), fileName);
    document->FStamp = stamp;
    return document;
}

std::unique_ptr<TFormDocument> TFormDocument::FromText(std::string_view text, std::string fileName)
{
    return FromOwnedText(std::string(text), std::move(fileName));
}

std::unique_ptr<TFormDocument> TFormDocument::FromOwnedText(std::string text, std::string fileName)
{
    std::unique_ptr<TFormDocument> document(new TFormDocument());
    document->FFileName = std::move(fileName);
    try {
        document->Load(std::move(text));
    } catch (const EReadError& e) {
        if (document->FFileName.empty()) throw;
        throw EReadError(Utf8ToString(document->FFileName) + u": " + e.Message());
    }
    return document;
}

void TFormDocument::Load(std::string text)
{
    FTree = TFormFile::ParseOwned(std::move(text));
    FTree.Platform = LayoutRulesForFile(FFileName).Platform();
    TFormObject& node = FTree.Root;
    TClass cls = GetClass(node.ClassName());
    if (IsComponentClass(cls) && !cls->IsAbstract()) {
        try {
            FRoot = CreateComponent(cls, nullptr);
        } catch (const Exception& e) {
            FProblems.push_back(StringToUtf8(FTree.PlaceText(node.Line) + ReadableText(e.Message())));
        }
    }
    if (!FRoot) FRoot = CreateGenericRoot(node, FTree.Source());
    // Named as read, before it is designed: a form that a designer names takes the name as
    // its caption.
    try {
        FRoot->SetName(node.Name());
    } catch (const Exception& e) {
        FProblems.push_back(StringToUtf8(FTree.PlaceText(node.Line) + ReadableText(e.Message())));
    }
    FRoot->SetDesigning(true);
    if (auto* form = Is<TCustomForm>(FRoot)) form->SetLayoutRules(LayoutRulesForFile(FFileName));
    FState->RootName = FRoot->Name();
    TLenientReadPolicy policy(FTree);
    if (HasAncestors(node)) {
        FAncestors = std::make_unique<TFormAncestors>(FFileName);
        policy.Ancestors = [this](const TFormObject& object) { return FAncestors->LevelsOf(object); };
    }
    std::vector<TReadComponent> read = ReadComponents(FRoot, node, policy);
    if (FAncestors) {
        FAncestors->MakeInstances(FRoot, read);
        policy.Problems.insert(policy.Problems.end(), FAncestors->Problems().begin(), FAncestors->Problems().end());
    }
    FProblems.reserve(FProblems.size() + policy.Problems.size());
    for (const String& problem : policy.Problems) {
        FProblems.push_back(StringToUtf8(problem));
        FProblems.back().shrink_to_fit();
    }
    std::unordered_set<const TComponent*> own;  // read from this file, where ancestors were read too
    if (FAncestors)
        for (const TReadComponent& r : read)
            if (!r.Inherited) own.insert(r.Component);
    // What an ancestor brings keeps its name and stays: the form's file only adjusts it.
    for (const TReadComponent& r : read)
        if (r.Component != FRoot &&
            (r.Inherited ? !own.count(r.Component) : r.Node->Kind == TFormObjectKind::okInherited))
            r.Component->SetAncestor(true);
    FState->Mapped.reserve(FAncestors ? own.size() : read.size());  // kept as long as the document: no room to spare
    for (const TReadComponent& r : read) {
        TFormObject* node = r.Node;
        if (r.Inherited) {
            if (own.count(r.Component)) continue;
            auto made = std::make_unique<TFormObject>();
            made->Kind = TFormObjectKind::okInherited;
            made->SetName(r.Component->Name());
            made->SetClassName(r.Component->ClassName());
            node = made.get();
            FState->Detached.emplace(node, std::move(made));
            own.insert(r.Component);
        }
        FState->Map(r.Component, node);
        Reflect(node->Properties(), EntriesOf(r.Component, node->Properties(), TReflectMode::Learn), r.Component,
                FState->Deviations, TReflectMode::Learn);
        node->Fold();
    }
    FState->Deviations.Commit();
}

TEntries TFormDocument::EntriesOf(const TComponent* component, const std::vector<TFormProperty>& props,
                                  TReflectMode mode) const
{
    const TComponent* ancestor = FAncestors ? FAncestors->AncestorOf(component) : nullptr;
    // Against an ancestor, a value at its default may be what differs: every entry is compared.
    if (!ancestor) return ReflectedEntries(props, component, FRoot, FState->Deviations, mode);
    TEntries entries = CollectComponent(component, FRoot);
    CompareWithAncestor(entries, CollectComponent(ancestor, TFormAncestors::InstanceRootOf(ancestor)));
    return entries;
}

bool TFormDocument::MovedFromAncestor(const TComponent* component) const
{
    const TComponent* ancestor = FAncestors ? FAncestors->AncestorOf(component) : nullptr;
    if (!ancestor) return false;
    const TComponent* parent = component->GetParentComponent();
    const TComponent* was = ancestor->GetParentComponent();
    return parent && was ? FAncestors->AncestorOf(parent) != was : (parent == nullptr) != (was == nullptr);
}

// A component that only ancestors have, changed now (or holding a component added since, or
// in another parent than the ancestors give it), is written as an "inherited" object inside its
// parent's object, which goes in first if it is such an object too.
void TFormDocument::AttachInherited()
{
    TState& state = *FState;
    auto attach = [&](auto& self, const TComponent* component) -> TFormObject* {
        TFormObject* node = state.Find(component);
        auto detached = node ? state.Detached.find(node) : state.Detached.end();
        if (detached == state.Detached.end()) return node;
        const TComponent* parent = component->GetParentComponent();
        if (!parent || parent == component) parent = component->Owner();
        TFormObject* parentNode = parent && parent != FRoot ? self(self, parent) : &FTree.Root;
        if (!parentNode) parentNode = &FTree.Root;
        parentNode->Children.push_back(std::move(detached->second));
        state.Detached.erase(detached);
        return node;
    };
    std::vector<const TComponent*> changed;
    for (const auto& m : state.Mapped)
        if (auto it = state.Detached.find(m.Node); it != state.Detached.end() &&
            (!it->second->Properties().empty() || !it->second->Children.empty() || MovedFromAncestor(m.Component)))
            changed.push_back(m.Component);
    for (const TComponent* component : changed) attach(attach, component);
}

// ---- TMadeValues ------------------------------------------------------------------------

namespace {

// Whether the property Path at Value is one that a new object has of its own and that its
// object's text can leave out. Its place stays, as form files always give it; so does a
// sub-object's value (Font.Name), which may stand for more than itself: written, it says
// that the font is the object's own, not its parent's.
bool OwnMade(const std::unordered_map<String, std::string>& made, StringView path, const TFormValue& value)
{
    if (IsBoundsProperty(path) || path.find(u'.') != StringView::npos) return false;
    auto it = made.find(UpperCase(path));
    return it != made.end() && it->second == FormValueText(value, 0, "\n");
}

}  // namespace

const std::unordered_map<String, std::string>* TMadeValues::Made(const TComponent* component)
{
    // An object of a class the list doesn't know keeps what its file gives it.
    if (KeptPropertiesOf(component) || component->ClassType()->IsAbstract()) return nullptr;
    auto [at, added] = FClasses.try_emplace(component->ClassType());
    auto& values = at->second;
    if (added) {
        try {
            std::unique_ptr<TComponent> fresh(CreateComponent(component->ClassType(), nullptr));
            for (const TEntry& e : CollectComponent(fresh.get(), fresh.get()))
                if (!e.IsCollection) values[UpperCase(e.Path)] = FormValueText(FormValueOf(e), 0, "\n");
        } catch (const Exception&) {
            values.clear();  // nothing known of a new one: everything stays
        }
    }
    return &values;
}

void TMadeValues::DropFrom(TFormObject& node, const TComponent* component)
{
    const auto* values = Made(component);
    if (!values) return;
    std::erase_if(node.Properties(), [&](const TFormProperty& p) { return OwnMade(*values, p.Name(), p.Value); });
}

std::vector<String> TMadeValues::Written(const TComponent* component, const TComponent* root)
{
    const auto* values = Made(component);
    std::vector<String> written;
    for (const TEntry& e : CollectComponent(component, root)) {
        if (!e.Stored) continue;
        if (values && !e.Kept && !e.IsCollection && OwnMade(*values, e.Path, FormValueOf(e))) continue;
        written.push_back(UpperCase(e.Path));
    }
    return written;
}

std::vector<String> TFormDocument::Problems() const
{
    std::vector<String> problems;
    problems.reserve(FProblems.size());
    for (const std::string& problem : FProblems) problems.push_back(Utf8ToString(problem));
    return problems;
}

const TFormObject* TFormDocument::NodeOf(const TComponent* component) const
{
    if (FState->Watcher.Gone.count(component)) return nullptr;
    return FState->Find(component);
}

void TFormDocument::BringBackAside()
{
    TState& state = *FState;
    std::vector<std::unique_ptr<TFormObject>> going;
    // The last put aside first, so that each goes back where it stood among what is there.
    for (size_t i = state.Aside.size(); i-- > 0;) {
        TState::TAside& aside = state.Aside[i];
        if (std::any_of(aside.Mapped.begin(), aside.Mapped.end(),
                        [&](const TState::TMapped& m) { return state.Watcher.Gone.count(m.Component) > 0; })) {
            going.push_back(state.DropAside(i));
            continue;
        }
        const TState::TMapped& top = aside.Mapped.front();
        if (top.Component->Owner() != top.Owner) continue;
        auto& children = aside.Parent->Children;
        children.insert(children.begin() + ptrdiff_t(std::min(aside.Index, children.size())), std::move(aside.Node));
        state.Mapped.insert(state.Mapped.end(), aside.Mapped.begin(), aside.Mapped.end());
        state.Aside.erase(state.Aside.begin() + ptrdiff_t(i));
        state.Unmapped();
    }
    state.DropAsideIn(std::move(going));
}

std::string TFormDocument::Text()
{
    TState& state = *FState;
    BringBackAside();
    // Components that went away take their objects with them; those that left their owner
    // put theirs aside.
    std::unordered_set<const TFormObject*> removed;
    std::unordered_map<const TFormObject*, TState::TMapped> leaving;
    // In place: the list has no room to spare, and a copy of it would be the size of the form.
    std::erase_if(state.Mapped, [&](const TState::TMapped& m) {
        bool destroyed = m.Component != FRoot && state.Watcher.Gone.count(m.Component) > 0;
        if (m.Component == FRoot || (!destroyed && m.Component->Owner() == m.Owner)) return false;
        if (destroyed)
            removed.insert(m.Node);
        else
            leaving.emplace(m.Node, m);
        return true;
    });
    state.Watcher.Gone.clear();
    state.Unmapped();
    if (!removed.empty() || !leaving.empty()) {
        // What was written inside such an object but lives on (a component that a
        // non-visual one held) loses its object with it and is written anew where it is now.
        std::unordered_set<const TFormObject*> inside, livesOn;
        auto collect = [&](auto& self, const TFormObject& node) -> void {
            for (const auto& c : node.Children) {
                inside.insert(c.get());
                self(self, *c);
            }
        };
        for (const TFormObject* node : removed) collect(collect, *node);
        for (const auto& [node, m] : leaving) collect(collect, *node);
        std::erase_if(state.Mapped, [&](const TState::TMapped& m) {
            if (!inside.count(m.Node)) return false;
            livesOn.insert(m.Node);
            return true;
        });
        state.Unmapped();
        auto gather = [&](auto& self, const TFormObject& node, std::vector<TState::TMapped>& into) -> void {
            if (auto it = leaving.find(&node); it != leaving.end()) {
                into.push_back(it->second);
                leaving.erase(it);
            }
            for (const auto& c : node.Children) self(self, *c, into);
        };
        std::vector<std::unique_ptr<TFormObject>> going;
        auto prune = [&](auto& self, TFormObject& node, bool aside) -> void {
            for (size_t i = 0; i < node.Children.size();) {
                TFormObject* c = node.Children[i].get();
                if (removed.count(c) || livesOn.count(c)) {
                    going.push_back(std::move(node.Children[i]));
                    node.Children.erase(node.Children.begin() + ptrdiff_t(i));
                    continue;
                }
                const bool leaves = leaving.count(c) > 0;
                self(self, *c, aside || leaves);
                if (aside || !leaves) {
                    ++i;
                    continue;
                }
                TState::TAside put{&node, i, std::move(node.Children[i]), {}};
                gather(gather, *put.Node, put.Mapped);
                state.Aside.push_back(std::move(put));
                node.Children.erase(node.Children.begin() + ptrdiff_t(i));
            }
        };
        prune(prune, FTree.Root, false);
        state.DropAsideIn(std::move(going));
        // Those inside an object that went for good go with it.
        for (const auto& [node, m] : leaving) state.Watcher.RemoveFreeNotification(m.Component);
    }

    // Components moved to another parent take their objects along (the map of parents,
    // an entry an object, is gone before the text is made).
    {
        std::unordered_map<const TFormObject*, TFormObject*> parents;
        auto findParents = [&](auto& self, TFormObject& node) -> void {
            for (auto& c : node.Children) {
                parents[c.get()] = &node;
                self(self, *c);
            }
        };
        findParents(findParents, FTree.Root);
        for (const auto& m : state.Mapped) {
            const TComponent* parent = m.Component == FRoot ? nullptr : m.Component->GetParentComponent();
            TFormObject* parentNode = parent ? const_cast<TFormObject*>(NodeOf(parent)) : nullptr;
            TFormObject* oldParentNode = parents[m.Node];
            if (parentNode && oldParentNode && oldParentNode != parentNode && MoveObject(*oldParentNode, m.Node, parentNode))
                parents[m.Node] = parentNode;
        }
    }

    // What changed in the components still there.
    for (auto& m : state.Mapped) {
        // A case-only rename is written too: the file takes the new spelling.
        bool renamed = m.Component == FRoot ? m.Component->Name() != state.RootName : m.Node->Name() != m.Component->Name();
        if (renamed) {
            m.Node->SetName(m.Component->Name());
            m.Node->DropHead();
            if (m.Component == FRoot) state.RootName = FRoot->Name();
        }
        Reflect(m.Node->Properties(), EntriesOf(m.Component, m.Node->Properties(), TReflectMode::Apply), m.Component,
                state.Deviations, TReflectMode::Apply);
        m.Node->Fold();  // one object's properties at a time: those that didn't change go back to their text
    }

    // Components the designer added go inside the object of their parent.
    std::vector<TComponent*> added;
    for (int i = 0; i < FRoot->ComponentCount(); ++i)
        if (!state.Find(FRoot->Components(i))) added.push_back(FRoot->Components(i));
    TBuilt built;
    for (auto& [component, object] : BuildObjects(added, FRoot, built)) {
        TFormObject* parentNode = const_cast<TFormObject*>(NodeOf(WrittenParent(component, FRoot)));
        if (!parentNode) parentNode = &FTree.Root;
        parentNode->Children.push_back(std::move(object));
    }
    TMadeValues made;
    for (const auto& [component, node] : built) {
        made.DropFrom(*node, component);
        state.Map(component, node);
        // What goes without saying is known, as it is of what was read: the next text is this one.
        Reflect(node->Properties(), EntriesOf(component, node->Properties(), TReflectMode::Learn), component,
                state.Deviations, TReflectMode::Learn);
    }
    for (const TState::TAside& aside : state.Aside)
        for (const TState::TMapped& m : aside.Mapped) state.Deviations.Keep(m.Component);
    state.Deviations.Commit();
    AttachInherited();
    FollowHolderOrder(state.Mapped);
    return FTree.Text();
}

bool TFormDocument::Save()
{
    if (FFileName.empty()) throw EFCreateError(u"Cannot save a form that has no file name");
    return WriteTo(FFileName, FStamp ? &*FStamp : nullptr);
}

bool TFormDocument::SaveAs(const std::string& fileName)
{
    bool written = WriteTo(fileName, nullptr);
    FFileName = fileName;
    return written;
}

void TFormDocument::TakeFileOf(const TFormDocument& other)
{
    FFileName = other.FFileName;
    FStamp = other.FStamp;
}

bool TFormDocument::WriteTo(const std::string& fileName, const TFileStamp* asRead)
{
    std::string text = Text();
    // What the reader would refuse is never written: the file could not be opened again.
    if (text.size() > MaxFormFileSize)
        throw EWriteError(u"Cannot write file \"" + Utf8ToString(fileName) + u"\": the form would take " +
                          IntToStr(int64_t(text.size())) + u" bytes, more than the limit of " +
                          IntToStr(int64_t(MaxFormFileSize)) + u" bytes of a form file");
    TSaveResult saved = SaveFileSafely(fileName, text, asRead);
    FStamp = saved.Stamp;
    return saved.Written;
}
