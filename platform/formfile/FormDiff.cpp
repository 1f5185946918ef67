#include "formfile/FormDiff.h"

#include "formfile/FormMatch.h"
#include "formfile/SequenceMerge.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

String Quoted(const String& s)
{
    String out;
    bool open = false;
    for (char16_t c : s) {
        if (c < u' ') {
            if (open) out += u'\'';
            open = false;
            out += u"#" + IntToStr(int(c));
            continue;
        }
        if (!open) out += u'\'';
        open = true;
        out += c;
        if (c == u'\'') out += c;
    }
    if (open) out += u'\'';
    return out.empty() ? String(u"''") : out;
}

// FNV-1a: enough to tell two pictures of one size apart at a glance.
uint32_t Hash(const TBytes& bytes)
{
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

}  // namespace

String FormValueSummary(const TFormValue& value)
{
    switch (value.Kind) {
    case TFormValueKind::vaString: return Quoted(value.Str());
    case TFormValueKind::vaSet: {
        String out = u"[";
        std::vector<String> elements = value.Elements();
        for (size_t i = 0; i < elements.size(); ++i) out += (i ? u", " : u"") + elements[i];
        return out + u"]";
    }
    case TFormValueKind::vaList: {
        String out = u"(";
        std::vector<TFormValue> list = value.List();
        for (size_t i = 0; i < list.size(); ++i) out += (i ? u", " : u"") + FormValueSummary(list[i]);
        return out + u")";
    }
    case TFormValueKind::vaBinary: {
        const TBytes bytes = value.Bytes();
        return u"{" + IntToStr(int64_t(bytes.size())) + (bytes.size() == 1 ? u" byte #" : u" bytes #") + IntToHex(int32_t(Hash(bytes)), 8) + u"}";
    }
    case TFormValueKind::vaCollection: {
        const size_t n = value.Items().size();
        return u"<" + IntToStr(int64_t(n)) + (n == 1 ? u" item>" : u" items>");
    }
    default:
        // A binary value's bytes are no text: it is spelt as the text format would.
        if (value.Format() == TFormFormat::ffBinary) return Utf8ToString(FormValueText(value, 0, "\n"));
        return Utf8ToString(WithoutLayout(value.Text()));
    }
}

namespace {

class TDiff {
public:
    TDiff(const TFormFile* old, const TFormFile* now)
    {
        if (old) FOld = TFormObjectList(old->Root);
        if (now) FNew = TFormObjectList(now->Root);
        FToOld = MatchFormObjects(FOld, FNew);
        FToNew.assign(FOld.size(), -1);
        for (size_t n = 0; n < FNew.size(); ++n)
            if (FToOld[n] >= 0) FToNew[size_t(FToOld[n])] = int(n);
        FOldChildren = Children(FOld);
        FNewChildren = Children(FNew);
    }

    std::vector<String> Run()
    {
        for (size_t n = 0; n < FNew.size(); ++n) {
            if (FToOld[n] < 0) Added(int(n));
            else Matched(FToOld[n], int(n));
        }
        for (size_t o = 0; o < FOld.size(); ++o)
            if (FToNew[o] < 0) FLines.push_back(u"- " + FOld.PathOf(int(o)) + u": " + FOld[o].Object->ClassName() + In(FOld, int(o)));
        return std::move(FLines);
    }

private:
    static std::vector<std::vector<int>> Children(const TFormObjectList& list)
    {
        std::vector<std::vector<int>> children(list.size());
        for (size_t e = 1; e < list.size(); ++e) children[size_t(list[e].Parent)].push_back(int(e));
        return children;
    }

    static String In(const TFormObjectList& list, int e)
    {
        const int parent = list[size_t(e)].Parent;
        return parent < 0 ? String() : u" in " + list.PathOf(parent);
    }

    void Added(int n)
    {
        const TFormObject& object = *FNew[size_t(n)].Object;
        FLines.push_back(u"+ " + FNew.PathOf(n) + u": " + object.ClassName() + In(FNew, n));
        for (const TFormProperty& prop : object.Properties())
            FLines.push_back(u"+ " + FNew.PathOf(n) + u"." + prop.Name() + u": " + FormValueSummary(prop.Value));
    }

    void Matched(int o, int n)
    {
        const TFormObject &a = *FOld[size_t(o)].Object, &b = *FNew[size_t(n)].Object;
        const String path = FNew.PathOf(n);
        if (a.Name() != b.Name()) FLines.push_back(u"~ " + FOld.PathOf(o) + u": renamed to " + b.Name());
        if (a.ClassName() != b.ClassName()) FLines.push_back(u"~ " + path + u": class " + a.ClassName() + u" -> " + b.ClassName());
        if (a.Kind != b.Kind) FLines.push_back(u"~ " + path + u": " + KindName(a.Kind) + u" -> " + KindName(b.Kind));
        if (a.Index != b.Index)
            FLines.push_back(u"~ " + path + u": order index " + IndexText(a.Index) + u" -> " + IndexText(b.Index));
        const int oldParent = FOld[size_t(o)].Parent, newParent = FNew[size_t(n)].Parent;
        if (newParent >= 0 && FToOld[size_t(newParent)] != oldParent)
            FLines.push_back(u"> " + path + u": moved from " + FOld.PathOf(oldParent) + u" to " + FNew.PathOf(newParent));
        Properties(path, &a.Properties(), &b.Properties());
        Reordered(o, n);
    }

    static String KindName(TFormObjectKind kind)
    {
        return kind == TFormObjectKind::okObject ? u"object" : kind == TFormObjectKind::okInherited ? u"inherited" : u"inline";
    }
    static String IndexText(int index) { return index < 0 ? String(u"none") : u"[" + IntToStr(index) + u"]"; }

    // Children that stayed in this parent but not in their order: those outside the longest
    // run that keeps it.
    void Reordered(int o, int n)
    {
        std::vector<uint32_t> before, after;
        std::vector<int> afterEntries;
        for (int c : FOldChildren[size_t(o)])
            if (FToNew[size_t(c)] >= 0 && FNew[size_t(FToNew[size_t(c)])].Parent == n) before.push_back(uint32_t(c));
        for (int c : FNewChildren[size_t(n)]) {
            if (FToOld[size_t(c)] < 0 || FOld[size_t(FToOld[size_t(c)])].Parent != o) continue;
            after.push_back(uint32_t(FToOld[size_t(c)]));
            afterEntries.push_back(c);
        }
        if (before == after) return;
        const std::vector<ptrdiff_t> kept = MatchSequences(after, before);
        for (size_t k = 0; k < after.size(); ++k) {
            if (kept[k] >= 0) continue;
            const int c = afterEntries[k];
            FLines.push_back(u"> " + FNew.PathOf(c) + u": moved from position " + IntToStr(FOld[after[k]].Position) +
                             u" to " + IntToStr(FNew[size_t(c)].Position) + u" in " + FNew.PathOf(n));
        }
    }

    using TProps = std::vector<TFormProperty>;

    // The properties by name (a name given twice by how many came before).
    static std::vector<std::pair<String, const TFormProperty*>> Keyed(const TProps& props)
    {
        std::vector<std::pair<String, const TFormProperty*>> keyed;
        std::unordered_map<String, int> seen;
        for (const TFormProperty& prop : props) {
            String key = UpperCase(prop.Name());
            const int k = ++seen[key];
            keyed.emplace_back(k == 1 ? key : key + u"#" + IntToStr(k), &prop);
        }
        return keyed;
    }

    void Properties(const String& path, const TProps* before, const TProps* after)
    {
        const auto a = Keyed(*before), b = Keyed(*after);
        auto find = [](const auto& keyed, const String& key) -> const TFormProperty* {
            for (const auto& [k, prop] : keyed)
                if (k == key) return prop;
            return nullptr;
        };
        for (const auto& [key, prop] : b) {
            const TFormProperty* was = find(a, key);
            const String name = path + u"." + prop->Name();
            if (!was) {
                FLines.push_back(u"+ " + name + u": " + FormValueSummary(prop->Value));
            } else if (!SameFormProperty(was, prop)) {
                if (was->Value.Kind == TFormValueKind::vaCollection && prop->Value.Kind == TFormValueKind::vaCollection)
                    Items(name, was->Value.Items(), prop->Value.Items());
                else
                    FLines.push_back(u"~ " + name + u": " + FormValueSummary(was->Value) + u" -> " + FormValueSummary(prop->Value));
            }
        }
        for (const auto& [key, prop] : a)
            if (!find(b, key)) FLines.push_back(u"- " + path + u"." + prop->Name() + u": " + FormValueSummary(prop->Value));
    }

    void Items(const String& path, const std::vector<TFormItem>& before, const std::vector<TFormItem>& after)
    {
        const std::vector<int> match = MatchFormItems(before, after);
        std::vector<bool> kept(before.size());
        for (size_t j = 0; j < after.size(); ++j) {
            const String item = path + u"[" + IntToStr(int64_t(j)) + u"]";
            if (match[j] < 0) {
                FLines.push_back(u"+ " + item);
                for (const TFormProperty& prop : after[j].Properties)
                    FLines.push_back(u"+ " + item + u"." + prop.Name() + u": " + FormValueSummary(prop.Value));
                continue;
            }
            kept[size_t(match[j])] = true;
            Properties(item, &before[size_t(match[j])].Properties, &after[j].Properties);
        }
        for (size_t i = 0; i < before.size(); ++i)
            if (!kept[i]) FLines.push_back(u"- " + path + u"[" + IntToStr(int64_t(i)) + u"]");
    }

    TFormObjectList FOld, FNew;
    std::vector<int> FToOld, FToNew;
    std::vector<std::vector<int>> FOldChildren, FNewChildren;
    std::vector<String> FLines;
};

}  // namespace

std::vector<String> DiffForms(const TFormFile* old, const TFormFile* now)
{
    // Compared as text, whose layout is told from what it holds: a binary form as the text it
    // converts to.
    std::optional<TFormFile> converted[2];
    const TFormFile* files[2] = {old, now};
    for (int i = 0; i < 2; ++i) {
        if (!files[i] || files[i]->Format == TFormFormat::ffText) continue;
        converted[i] = TFormFile::Parse(files[i]->TextAs(TFormFormat::ffText));
        files[i] = &*converted[i];
    }
    return TDiff(files[0], files[1]).Run();
}
