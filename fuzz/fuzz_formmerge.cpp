// The three-way merge on a form and two edited versions of it: the input is the common
// version, and ours and theirs are made from it by edits that the input's bytes choose (values
// changed, properties and objects added, removed, renamed, moved and reordered, collection
// items changed, TabOrders and references set). The merge must not fail; a clean result reads
// back, and so does each side of a conflicted one (the same in the diff3 style), and the base's
// version at each conflict (a base made for git); one side alone gives that side; the same
// versions as binary streams merge, when cleanly, to a binary form of the objects and values
// that the merge of their text gives.
#include "FuzzCheck.h"
#include "formfile/FormMerge.h"
#include "rtl/SysUtils.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>

namespace {

class TEditor {
public:
    explicit TEditor(uint32_t seed) : FRandom(seed) {}

    void Edit(TFormObject& root, int count)
    {
        for (int i = 0; i < count; ++i) {
            FObjects.clear();
            Collect(root);
            EditOne(*FObjects[Pick(FObjects.size())]);
        }
    }

private:
    size_t Pick(size_t n) { return n == 0 ? 0 : size_t(FRandom() % n); }
    String NewName() { return u"Fz" + IntToStr(int(FRandom() % 64)); }

    void Collect(TFormObject& object)
    {
        FObjects.push_back(&object);
        for (auto& child : object.Children) Collect(*child);
    }

    static bool Holds(const TFormObject& object, const TFormObject* inner)
    {
        if (&object == inner) return true;
        for (const auto& child : object.Children)
            if (Holds(*child, inner)) return true;
        return false;
    }

    TFormObject* Parent(TFormObject* object)
    {
        for (TFormObject* p : FObjects)
            for (auto& child : p->Children)
                if (child.get() == object) return p;
        return nullptr;
    }

    TFormValue Value()
    {
        switch (FRandom() % 4) {
        case 0: return TFormValue::FromInteger(int(FRandom() % 10));
        case 1: return TFormValue::FromString(u"v" + IntToStr(int(FRandom() % 10)));
        case 2: {
            // A reference to a component, which the other side may remove.
            const String name = FObjects[Pick(FObjects.size())]->Name();
            return TFormValue::FromIdent(name.empty() ? String(u"x") : name);
        }
        default: return TFormValue::FromSet({u"akLeft", FRandom() % 2 ? u"akTop" : u"akRight"});
        }
    }

    void EditOne(TFormObject& object)
    {
        std::vector<TFormProperty>& props = object.Properties();
        TFormObject* parent = Parent(&object);
        switch (FRandom() % 10) {
        case 0:
            if (!props.empty()) props[Pick(props.size())].SetValue(Value());
            break;
        case 1:
            if (!props.empty()) props.erase(props.begin() + ptrdiff_t(Pick(props.size())));
            break;
        case 2: {
            TFormProperty prop;
            prop.SetName(FRandom() % 3 ? NewName() : String(u"TabOrder"));
            prop.SetValue(Value());
            props.insert(props.begin() + ptrdiff_t(Pick(props.size() + 1)), std::move(prop));
            break;
        }
        case 3:
            if (parent) {
                auto& siblings = parent->Children;
                for (auto it = siblings.begin(); it != siblings.end(); ++it)
                    if (it->get() == &object) {
                        siblings.erase(it);
                        break;
                    }
            }
            break;
        case 4: {
            // To another parent, outside itself.
            TFormObject* target = FObjects[Pick(FObjects.size())];
            if (!parent || Holds(object, target)) break;
            auto& siblings = parent->Children;
            for (auto it = siblings.begin(); it != siblings.end(); ++it)
                if (it->get() == &object) {
                    std::unique_ptr<TFormObject> moved = std::move(*it);
                    siblings.erase(it);
                    moved->DropLeadings();
                    target->Children.insert(target->Children.begin() + ptrdiff_t(Pick(target->Children.size() + 1)), std::move(moved));
                    break;
                }
            break;
        }
        case 5:
            object.SetName(NewName());
            object.DropHead();
            break;
        case 6: {
            auto made = std::make_unique<TFormObject>();
            made->SetName(NewName());
            made->SetClassName(u"TFzControl");
            TFormProperty prop;
            prop.SetName(u"TabOrder");
            prop.SetValue(TFormValue::FromInteger(int(FRandom() % 4)));
            made->Properties().push_back(prop);
            object.Children.insert(object.Children.begin() + ptrdiff_t(Pick(object.Children.size() + 1)), std::move(made));
            break;
        }
        case 7:
            if (object.Children.size() > 1) std::swap(object.Children[Pick(object.Children.size())], object.Children[Pick(object.Children.size())]);
            break;
        default:
            for (TFormProperty& prop : props) {
                if (prop.Value.Kind != TFormValueKind::vaCollection) continue;
                std::vector<TFormItem> items = prop.Value.Items();
                if (!items.empty() && FRandom() % 2) items.erase(items.begin() + ptrdiff_t(Pick(items.size())));
                else if (!items.empty() && !items[0].Properties.empty()) items[Pick(items.size())].Properties[0].SetValue(Value());
                else items.emplace_back();
                prop.SetValue(TFormValue::FromCollection(std::move(items)));
                break;
            }
            break;
        }
    }

    std::mt19937 FRandom;
    std::vector<TFormObject*> FObjects;
};

// Text for a side, or none when the edited tree doesn't write text that reads, or isn't
// written (the form file target's concern, not this one's).
std::optional<TFormFile> Side(std::string_view text, uint32_t seed)
{
    try {
        TFormFile tree = TFormFile::Parse(text);
        TEditor(seed).Edit(tree.Root, 1 + int(seed % 4));
        return TFormFile::Parse(tree.Text());
    } catch (const EReadError&) {
        return std::nullopt;
    } catch (const EWriteError&) {
        return std::nullopt;
    }
}

bool Reads(const std::string& text)
{
    try {
        TFormFile::Parse(text);
        return true;
    } catch (const EReadError& e) {
        std::fprintf(stderr, "refused: %s\n%s\n", e.what(), text.c_str());
        return false;
    }
}

// The merge, or none for sides it refuses to put together (text in two encodings, or a
// result that would read in another encoding than theirs).
std::optional<TFormMergeResult> CheckedMerge(const TFormFile& base, const TFormFile& ours, const TFormFile& theirs,
                                             const TFormMergeOptions& options = {})
{
    try {
        return MergeForms(&base, ours, theirs, options);
    } catch (const EReadError&) {
        FUZZ_CHECK(ours.Encoding != theirs.Encoding);
        return std::nullopt;
    } catch (const EWriteError& e) {
        if (e.Message().starts_with(u"The merged form would read in ")) return std::nullopt;
        std::fprintf(stderr, "merge refused its own result: %s\n--- ours\n%s\n--- theirs\n%s\n", e.what(), ours.Source()->c_str(),
                     theirs.Source()->c_str());
        FUZZ_CHECK(!"the merge writes what reads back");
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<TFormFile> base;
    try {
        base = TFormFile::Parse(text);
    } catch (const EReadError&) {
        return 0;
    }
    const uint32_t seed = uint32_t(std::hash<std::string_view>()(text));
    const std::optional<TFormFile> ours = Side(text, seed), theirs = Side(text, seed * 2654435761u + 1);
    if (!ours || !theirs) return 0;

    const std::optional<TFormMergeResult> result = CheckedMerge(*base, *ours, *theirs);
    if (!result) return 0;
    if (result->Conflicts.empty()) {
        FUZZ_CHECK(Reads(result->Text));
    } else {
        for (const TFormConflict& c : result->Conflicts) FUZZ_CHECK(c.Line > 0);
        FUZZ_CHECK(Reads(TakeConflictSide(result->Text, TMergeSide::msOurs)));
        FUZZ_CHECK(Reads(TakeConflictSide(result->Text, TMergeSide::msTheirs)));
        // With the base's version too, the sides are as they were; with it alone, it reads.
        TFormMergeOptions options;
        options.Style = TConflictStyle::csDiff3;
        if (const std::optional<TFormMergeResult> diff3 = CheckedMerge(*base, *ours, *theirs, options)) {
            FUZZ_CHECK(TakeConflictSide(diff3->Text, TMergeSide::msOurs) == TakeConflictSide(result->Text, TMergeSide::msOurs));
            FUZZ_CHECK(TakeConflictSide(diff3->Text, TMergeSide::msTheirs) == TakeConflictSide(result->Text, TMergeSide::msTheirs));
        }
        options.Style = TConflictStyle::csBase;
        if (const std::optional<TFormMergeResult> forGit = CheckedMerge(*base, *ours, *theirs, options))
            FUZZ_CHECK(Reads(forGit->Text));
    }
    // The same versions as binary streams: a clean merge is binary, with the same objects and values.
    if (result->Conflicts.empty()) {
        std::optional<TFormFile> binary[3];
        try {
            binary[0] = TFormFile::Parse(base->TextAs(TFormFormat::ffBinary));
            binary[1] = TFormFile::Parse(ours->TextAs(TFormFormat::ffBinary));
            binary[2] = TFormFile::Parse(theirs->TextAs(TFormFormat::ffBinary));
        } catch (const EWriteError&) {
            return 0;  // what a stream can't hold (a name longer than 255 bytes), which the writer refuses
        }
        // Compared with the merge of their text (a conversion to binary may itself lose what a
        // value held, which is the form file target's concern).
        auto text = [&](int v) { return TFormFile::Parse(binary[v]->TextAs(TFormFormat::ffText)); };
        const std::optional<TFormMergeResult> merged = CheckedMerge(*binary[0], *binary[1], *binary[2]);
        const std::optional<TFormMergeResult> asText = CheckedMerge(text(0), text(1), text(2));
        if (merged && asText && merged->Conflicts.empty() && asText->Conflicts.empty()) {
            const TFormFile a = TFormFile::Parse(merged->Text), b = TFormFile::Parse(asText->Text);
            FUZZ_CHECK(a.Format == TFormFormat::ffBinary);
            FUZZ_CHECK(SameFormObjects(TFormFile::Parse(a.TextAs(TFormFormat::ffText)).Root, b.Root));
        }
    }
    FUZZ_CHECK(CheckedMerge(*base, *ours, *base)->Text == *ours->Source());
    FUZZ_CHECK(CheckedMerge(*base, *base, *theirs)->Text == *theirs->Source());
    FUZZ_CHECK(CheckedMerge(*base, *theirs, *theirs)->Text == *theirs->Source());
    return 0;
}
