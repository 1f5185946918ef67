#include "OpenForm.h"

#include "rtl/SysUtils.h"
#include "formfile/ComponentReader.h"
#include "formfile/UnknownClasses.h"
#include "vcl/Controls.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char NewFormText[] = "object Form1: TForm\r\n  Caption = 'Form1'\r\nend\r\n";

// Whether this user can't write the file: its permissions say so (even to root, for
// whom the mark is all there is) or the system refuses.
bool IsReadOnlyFile(const std::string& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(fileName.c_str(), W_OK) != 0;
}

// Components and every component they own, with their design adapters.
void CollectAdapted(const std::vector<TComponent*>& components, std::vector<std::pair<TComponent*, TDesignAdapter*>>& out)
{
    for (TComponent* component : components) {
        if (TDesignAdapter* adapter = FindDesignAdapter(component)) out.push_back({component, adapter});
        std::vector<TComponent*> owned;
        for (int i = 0; i < component->ComponentCount(); ++i) owned.push_back(component->Components(i));
        CollectAdapted(owned, out);
    }
}

bool SamePlace(const TComponentPlace& a, const TComponentPlace& b)
{
    return a.Owner == b.Owner && a.Parent == b.Parent && a.Index == b.Index && a.TabOrder == b.TabOrder;
}

// Whether Component lies inside Holder: held by it, or by something it holds.
bool Inside(const TComponent* component, const TComponent* holder)
{
    for (const TComponent* c = component->GetParentComponent(); c; c = c->GetParentComponent())
        if (c == holder) return true;
    return false;
}

int HolderDepth(const TComponent* component)
{
    int depth = 0;
    for (const TComponent* c = component->GetParentComponent(); c; c = c->GetParentComponent()) ++depth;
    return depth;
}

// "Button1" for a TButton: the class's name without its T and the first number free among
// the form's names.
String NewComponentName(const TComponent* root, TClass cls)
{
    String base = cls->ClassName();
    if (base.size() > 1 && (base[0] == u'T' || base[0] == u't')) base.erase(0, 1);
    for (int n = 1;; ++n) {
        String name = base + IntToStr(n);
        if (!root->FindComponent(name) && !SameText(root->Name(), name)) return name;
    }
}

}  // namespace

// A step being made: what its objects held and where its components were when it began.
struct TOpenForm::TStep {
    struct TTaken {
        TStateTarget Target;
        TObjectState Before;
    };
    String Name;
    String MergeKey;
    bool Items = false;
    int Depth = 0;          // Changes inside Change
    bool Reported = false;  // an editor reported a change meanwhile
    std::vector<TTaken> Taken;
    std::vector<std::pair<TComponent*, TComponentPlace>> Placed;
    std::vector<std::pair<TComponent*, String>> Names;  // of the components taken, before
    std::vector<TComponent*> Added;  // made during the step, in the order made
    std::vector<TCommandPart::TReference> References;
    TBoundsState BoundsBefore;
};

TOpenForm::TOpenForm()
{
    FDesigner.OnModified = [this] { DesignerModified(); };
}

TOpenForm::~TOpenForm()
{
    FDesigner.OnModified = nullptr;
    OnChanged = nullptr;
    OnReplacing = nullptr;
    // The history first: components it keeps off the form may refer to the form's.
    FStep.reset();
    ClearHistory();
    FDesigner.SetRoot(nullptr);
}

TComponent* TOpenForm::Root() const
{
    return FDocument ? FDocument->Root() : nullptr;
}

std::string TOpenForm::FileName() const
{
    return FDocument && !FUntitled ? FDocument->FileName() : std::string();
}

bool TOpenForm::Modified() const
{
    return FDocument && (FUnrecorded || FSaved != FUndo.size());
}

void TOpenForm::Open(const std::string& fileName)
{
    Start(TFormDocument::Open(fileName), false, IsReadOnlyFile(fileName));
}

void TOpenForm::Open(std::unique_ptr<TFormDocument> document)
{
    Start(std::move(document), false, false);
}

void TOpenForm::OpenUntitled(const std::string& fileName)
{
    Start(TFormDocument::Open(fileName), true, false);
}

void TOpenForm::New()
{
    Start(TFormDocument::FromText(NewFormText), true, false);
}

void TOpenForm::Revert()
{
    if (!FDocument || FUntitled) throw EInvalidOperation(u"The form has no file to revert to");
    Open(FDocument->FileName());
}

void TOpenForm::Start(std::unique_ptr<TFormDocument> document, bool untitled, bool readOnly)
{
    Replace(std::move(document));
    FUntitled = untitled;
    FReadOnly = readOnly;
    Notify({{}, true, true});
}

void TOpenForm::Close()
{
    Replace(nullptr);
    FUntitled = FReadOnly = false;
    Notify({{}, true, true});
}

void TOpenForm::Replace(std::unique_ptr<TFormDocument> document)
{
    if (FDocument && OnReplacing) OnReplacing();
    FStep.reset();
    ClearHistory();
    FDesigner.SetRoot(nullptr);
    FDocument = std::move(document);
    FSaved = 0;
    FUnrecorded = false;
    FDesigner.SetRoot(Root());
    FDesigner.SetModified(false);
    // A new form has no folder to find data in.
    if (FDocument && !FDocument->FileName().empty()) FindData({Root()});
}

void TOpenForm::ClearHistory()
{
    // The latest first: what an earlier step made may be held by a later one.
    while (!FRedo.empty()) FRedo.pop_back();
    while (!FUndo.empty()) FUndo.pop_back();
}

void TOpenForm::FindData(const std::vector<TComponent*>& components)
{
    if (!FDocument || FDocument->FileName().empty()) return;
    String folder = Utf8ToString(std::filesystem::absolute(FDocument->FileName()).parent_path().string());
    std::vector<std::pair<TComponent*, TDesignAdapter*>> adapted;
    CollectAdapted(components, adapted);
    for (auto& [component, adapter] : adapted) adapter->SetDataFolder(component, folder);
}

bool TOpenForm::Save()
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    if (FUntitled) throw EInvalidOperation(u"The form has no file yet: save it under a name");
    bool written = FDocument->Save();
    FSaved = FUndo.size();
    FUnrecorded = false;
    Notify({});
    return written;
}

void TOpenForm::SaveAs(const std::string& fileName)
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    // A copy of a template saved in another folder would lose what it finds beside the
    // template (its databases): its components name that by its path, as an undo step of
    // its own, taken back if the save fails.
    bool named = false;
    if (FUntitled && !FDocument->FileName().empty()) {
        std::vector<std::pair<TComponent*, TDesignAdapter*>> adapted;
        CollectAdapted({Root()}, adapted);
        std::vector<TPersistent*> objects;
        for (auto& [component, adapter] : adapted) objects.push_back(component);
        String folder = Utf8ToString(std::filesystem::absolute(fileName).parent_path().string());
        size_t steps = FUndo.size();
        Change(u"Set", objects, [&] {
            String names;
            for (auto& [component, adapter] : adapted)
                if (String prop = adapter->KeepData(component, folder); !prop.empty())
                    names += (names.empty() ? u"" : u", ") + component->Name() + u"." + prop;
            FStep->Name = u"Set " + names;
        });
        named = FUndo.size() > steps;
    }
    try {
        FDocument->SaveAs(fileName);
    } catch (...) {
        if (named) {
            Undo();
            FRedo.pop_back();
        }
        throw;
    }
    FUntitled = false;
    FReadOnly = false;
    FSaved = FUndo.size();
    FUnrecorded = false;
    FindData({Root()});
    Notify({});
}

// ---- Steps -------------------------------------------------------------------------------

void TOpenForm::Change(const String& name, const std::vector<TPersistent*>& objects, const std::function<void()>& change,
                       bool items, const String& mergeKey)
{
    BeginChange(name, objects, items, mergeKey);
    try {
        change();
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
}

void TOpenForm::BeginChange(const String& name, const std::vector<TPersistent*>& objects, bool items, const String& mergeKey)
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    if (FStep) {
        ++FStep->Depth;
        FStep->Items = FStep->Items || items;
        AddToStep(objects);
        return;
    }
    FStep = std::make_unique<TStep>();
    FStep->Name = name;
    FStep->MergeKey = mergeKey;
    FStep->Items = items;
    FStep->BoundsBefore = TBoundsState::Take(Root());
    AddToStep(objects);
}

void TOpenForm::AddToStep(const std::vector<TPersistent*>& objects)
{
    for (TPersistent* object : objects) {
        if (!object) continue;
        bool known = std::any_of(FStep->Taken.begin(), FStep->Taken.end(),
                                 [&](const TStep::TTaken& t) { return t.Target.Resolve() == object; });
        if (known) continue;
        FStep->Taken.push_back({TStateTarget(object), TObjectState::Take(object, FStep->Items)});
        auto* component = Is<TComponent>(object);
        if (!component) continue;
        FStep->Names.push_back({component, component->Name()});
        if (component != Root()) FStep->Placed.push_back({component, TComponentPlace::Of(component)});
    }
}

void TOpenForm::FollowRenames(const TStep& step, TCommandPart& part)
{
    std::vector<std::pair<String, String>> renames;
    for (const auto& [component, name] : step.Names)
        if (!name.empty() && component->Name() != name && component->Owner() == Root()) renames.push_back({name, component->Name()});
    if (renames.empty()) return;
    // Values that a class publishes as references follow by themselves: the writer names the
    // component they hold. What is kept as text names it only by its name.
    std::vector<TComponent*> holders{Root()};
    for (size_t i = 0; i < holders.size(); ++i)
        for (int k = 0; k < holders[i]->ComponentCount(); ++k) holders.push_back(holders[i]->Components(k));
    for (TComponent* holder : holders) {
        TKeptProperties* kept = KeptPropertiesOf(holder);
        if (!kept) continue;
        bool taken = std::any_of(step.Taken.begin(), step.Taken.end(),
                                 [&](const TStep::TTaken& t) { return t.Target.Resolve() == holder; });
        TObjectState before = taken ? TObjectState() : TObjectState::Take(holder, false);
        bool changed = false;
        for (const auto& [from, to] : renames) changed = kept->Rename(from, to) || changed;
        if (!changed) continue;
        if (auto* keeps = dynamic_cast<TKeepsProperties*>(holder)) keeps->KeptChanged();
        if (taken) continue;  // its step's own state takes the change
        TObjectState after = TObjectState::Take(holder, false);
        TObjectState::Reduce(before, after);
        part.Values.push_back({TStateTarget(holder), std::move(before), std::move(after)});
    }
}

std::unique_ptr<TCommandPart> TOpenForm::FinishStep()
{
    std::unique_ptr<TStep> step = std::move(FStep);
    auto part = std::make_unique<TCommandPart>();
    for (TComponent* component : step->Added) part->Moves.push_back({component, {}, TComponentPlace::Of(component)});
    for (const auto& [component, before] : step->Placed) {
        TComponentPlace after = TComponentPlace::Of(component);
        if (!SamePlace(before, after)) part->Moves.push_back({component, before, after});
    }
    part->References = std::move(step->References);
    FollowRenames(*step, *part);
    for (TStep::TTaken& taken : step->Taken) {
        TPersistent* object = taken.Target.Resolve();
        if (!object) continue;
        TObjectState after = TObjectState::Take(object, step->Items);
        TObjectState::Reduce(taken.Before, after);
        if (!taken.Before.Empty() || !after.Empty())
            part->Values.push_back({taken.Target, std::move(taken.Before), std::move(after)});
    }
    part->BoundsBefore = std::move(step->BoundsBefore);
    part->BoundsAfter = TBoundsState::Take(Root());
    TBoundsState::Reduce(part->BoundsBefore, part->BoundsAfter);
    return part;
}

void TOpenForm::EndChange()
{
    if (!FStep) return;
    if (FStep->Depth > 0) {
        --FStep->Depth;
        return;
    }
    String name = FStep->Name, mergeKey = FStep->MergeKey;
    bool reported = FStep->Reported;
    std::unique_ptr<TCommandPart> part = FinishStep();
    if (part->Empty()) {
        // Nothing changed that a step could take back; what an editor reported changing
        // elsewhere the views show.
        if (reported) Notify({{}, true, true});
        return;
    }
    auto command = std::make_unique<TDesignCommand>(name, mergeKey, std::move(part));
    TFormChange change = command->Change();
    Push(std::move(command));
    Notify(change);
}

void TOpenForm::CancelChange()
{
    if (!FStep) return;
    FStep->Depth = 0;
    std::unique_ptr<TCommandPart> part = FinishStep();
    TFormChange change = part->Change();
    part->Undo();
    Notify(change);
}

void TOpenForm::Push(std::unique_ptr<TDesignCommand> command)
{
    // A step taken again after an undo forgets what could have been redone.
    while (!FRedo.empty()) FRedo.pop_back();
    if (FSaved > FUndo.size()) FSaved = NoSavedState;
    if (!FUndo.empty() && !command->MergeKey().empty() && FUndo.back()->MergeKey() == command->MergeKey() &&
        FSaved != FUndo.size()) {
        FUndo.back()->Absorb(std::move(*command));
        return;
    }
    FUndo.push_back(std::move(command));
}

TComponent* TOpenForm::Add(TClass cls, TComponent* parent, TPoint at, const std::function<void(TComponent*)>& place)
{
    BeginChange(u"Add", {});
    TComponent* component = nullptr;
    try {
        component = CreateComponent(cls, Root());
        FStep->Added.push_back(component);
        component->SetName(NewComponentName(Root(), cls));
        FStep->Name = u"Add " + component->Name();
        if (auto* control = Is<TControl>(component)) {
            auto* container = Is<TWinControl>(parent);
            if (!container)
                throw EInvalidOperation(u"A " + cls->ClassName() +
                                        u" goes on the form or inside a panel, group box, scroll box or page");
            control->SetParent(container);
            control->SetBounds(at.X, at.Y, control->Width(), control->Height());
        } else if (place) {
            place(component);
        }
        // A form without a menu takes a new one of the class its Menu is for, as the
        // platforms' designers have it.
        const TPropInfo* menu = GetPropInfo(Root()->ClassType(), u"Menu");
        if (menu && menu->Set && menu->PropType->Kind == TTypeKind::tkClass && menu->PropType->ClassType &&
            component->InheritsFrom(menu->PropType->ClassType) && !GetObjectProp(Root(), menu)) {
            FStep->Taken.push_back({TStateTarget(Root()), TObjectState::Take(Root(), false)});
            SetObjectProp(Root(), menu, component);
        }
        FindData({component});
    } catch (...) {
        CancelChange();
        throw;
    }
    EndChange();
    return component;
}

std::vector<TComponent*> TOpenForm::AddObjects(const String& name, TFormFile& objects, TComponent* parent)
{
    BeginChange(name, {});
    std::vector<TComponent*> added;
    try {
        TLenientReadPolicy policy(objects);
        std::vector<TReadComponent> read = ReadChildComponents(Root(), parent, objects.Root, policy);
        for (const TReadComponent& r : read) {
            FStep->Added.push_back(r.Component);
            for (const auto& top : objects.Root.Children)
                if (r.Node == top.get()) added.push_back(r.Component);
        }
        FindData(added);
    } catch (...) {
        CancelChange();
        throw;
    }
    EndChange();
    return added;
}

std::vector<TComponent*> TOpenForm::Going(const std::vector<TComponent*>& components, size_t& tops) const
{
    TComponent* root = Root();
    if (!root) throw EInvalidOperation(u"No form is open");
    // The components (not the form, and not one inside another of them), then what they
    // hold, holders first.
    std::vector<TComponent*> gone;
    for (TComponent* c : components)
        if (c && c != root && std::find(gone.begin(), gone.end(), c) == gone.end() &&
            std::none_of(components.begin(), components.end(), [&](TComponent* other) { return Inside(c, other); }))
            gone.push_back(c);
    tops = gone.size();
    std::vector<TComponent*> held;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (std::find(gone.begin(), gone.end(), c) == gone.end() &&
            std::any_of(gone.begin(), gone.begin() + ptrdiff_t(tops), [&](TComponent* top) { return Inside(c, top); }))
            held.push_back(c);
    }
    std::stable_sort(held.begin(), held.end(), [](TComponent* a, TComponent* b) { return HolderDepth(a) < HolderDepth(b); });
    gone.insert(gone.end(), held.begin(), held.end());
    // What an ancestor brings would be back when the form is opened again.
    for (size_t i = 0; i < gone.size(); ++i) {
        if (!(gone[i]->ComponentState() & csAncestor)) continue;
        const String why = u" introduced in an ancestor form, and the form's file can't record that it is gone (delete "
                           u"it there, or hide it)";
        String what = gone[i]->Name() + u": it was" + why;
        if (i >= tops)
            for (size_t t = 0; t < tops; ++t)
                if (Inside(gone[i], gone[t])) what = gone[t]->Name() + u": it holds " + gone[i]->Name() + u", which was" + why;
        throw EComponentError(u"Cannot delete " + what);
    }
    return gone;
}

void TOpenForm::CheckDelete(const std::vector<TComponent*>& components) const
{
    size_t tops = 0;
    Going(components, tops);
}

void TOpenForm::Delete(const String& name, const std::vector<TComponent*>& components)
{
    size_t tops = 0;
    std::vector<TComponent*> gone = Going(components, tops);
    if (gone.empty()) return;
    TComponent* root = Root();
    BeginChange(name, {});
    FStep->References = ReferencesTo(root, gone);
    for (TComponent* c : gone) FStep->Placed.push_back({c, TComponentPlace::Of(c)});
    if (OnReplacing) OnReplacing();  // nothing may show the components while they go
    try {
        for (size_t i = 0; i < gone.size(); ++i) {
            TComponentPlace off;
            if (i >= tops) off.Parent = gone[i]->GetParentComponent();  // what a holder holds stays in it
            PlaceComponent(gone[i], off);
        }
    } catch (...) {
        CancelChange();
        throw;
    }
    EndChange();
}

// ---- History -----------------------------------------------------------------------------

String TOpenForm::UndoName() const
{
    return FUndo.empty() ? String() : FUndo.back()->Name();
}

String TOpenForm::RedoName() const
{
    return FRedo.empty() ? String() : FRedo.back()->Name();
}

std::vector<String> TOpenForm::UndoNames() const
{
    std::vector<String> names;
    for (const auto& command : FUndo) names.push_back(command->Name());
    return names;
}

void TOpenForm::Undo()
{
    if (FUndo.empty() || FStep) return;
    std::unique_ptr<TDesignCommand> command = std::move(FUndo.back());
    FUndo.pop_back();
    TFormChange change = command->Change();
    if (change.Structure && OnReplacing) OnReplacing();
    FRedo.push_back(std::move(command));
    try {
        FRedo.back()->Undo();
    } catch (...) {
        Notify({{}, true, true});
        throw;
    }
    Notify(change);
}

void TOpenForm::Redo()
{
    if (FRedo.empty() || FStep) return;
    std::unique_ptr<TDesignCommand> command = std::move(FRedo.back());
    FRedo.pop_back();
    TFormChange change = command->Change();
    if (change.Structure && OnReplacing) OnReplacing();
    FUndo.push_back(std::move(command));
    try {
        FUndo.back()->Redo();
    } catch (...) {
        Notify({{}, true, true});
        throw;
    }
    Notify(change);
}

void TOpenForm::DesignerModified()
{
    if (!FDocument) return;
    if (FStep) {
        FStep->Reported = true;
        return;
    }
    FUnrecorded = true;
    Notify({{}, true, true});
}

void TOpenForm::Notify(const TFormChange& change)
{
    FDesigner.SetModified(Modified());
    if (OnChanged) OnChanged(change);
}
