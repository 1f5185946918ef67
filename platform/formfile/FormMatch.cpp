#include "formfile/FormMatch.h"

#include "formfile/SequenceMerge.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

namespace {

const char* Begin(const TFormLayoutText& leading, std::string_view next)
{
    return leading ? (*leading).data() : next.data();
}

const char* End(std::string_view text) { return text.data() + text.size(); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The run of white space at Text[At…), and whether it holds a line break.
size_t BlankRun(std::string_view text, size_t at, bool& lineBreak)
{
    size_t end = at;
    lineBreak = false;
    while (end < text.size() && IsBlank(text[end])) {
        lineBreak |= text[end] == '\n' || text[end] == '\r';
        ++end;
    }
    return end;
}

}  // namespace

std::string_view ObjectText(const TFormObject& object)
{
    const char* begin = Begin(object.Leading(), object.Head());
    return {begin, size_t(End(object.End()) - begin)};
}

std::string_view PropertyText(const TFormProperty& prop)
{
    const char* begin = Begin(prop.Leading(), prop.Head());
    return {begin, size_t(End(prop.Value.Text()) - begin)};
}

std::string_view ItemText(const TFormItem& item)
{
    const char* begin = Begin(item.Leading(), item.Head());
    return {begin, size_t(End(item.End()) - begin)};
}

std::string_view PropertiesText(const TFormObject& object)
{
    const char* begin = End(object.Head());
    const char* end = object.Children.empty() ? Begin(object.EndLeading(), object.End())
                                              : Begin(object.Children.front()->Leading(), object.Children.front()->Head());
    return {begin, size_t(end - begin)};
}

bool SameExceptLayout(std::string_view a, std::string_view b)
{
    if (a == b) return true;  // most spans compared are untouched
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsBlank(a[i]) && IsBlank(b[j])) {
            bool breakA, breakB;
            size_t endA = BlankRun(a, i, breakA), endB = BlankRun(b, j, breakB);
            if (breakA != breakB) return false;
            if (!breakA && a.substr(i, endA - i) != b.substr(j, endB - j)) return false;
            i = endA, j = endB;
        } else if (a[i] == b[j]) {
            ++i, ++j;
        } else {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

std::string WithoutLayout(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!IsBlank(text[i])) {
            out += text[i++];
            continue;
        }
        bool lineBreak;
        size_t end = BlankRun(text, i, lineBreak);
        if (lineBreak) out += '\n';
        else out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

bool SameFormProperty(const TFormProperty* a, const TFormProperty* b)
{
    if (!a || !b) return a == b;
    return SameText(a->Name(), b->Name()) &&
           (SameExceptLayout(a->Value.Text(), b->Value.Text()) || SameFormValues(a->Value, b->Value));
}

// ---- Objects --------------------------------------------------------------------------

namespace {

std::string UpperUtf8(const String& s) { return StringToUtf8(UpperCase(s)); }

std::string ScopedKey(int scope, const std::string& key) { return std::to_string(scope) + ':' + key; }

}  // namespace

TFormObjectList::TFormObjectList(const TFormObject& root) { Add(root, -1, 0); }

void TFormObjectList::Add(const TFormObject& object, int parent, int position)
{
    const int index = int(FEntries.size());
    TEntry entry;
    entry.Object = &object;
    entry.Parent = parent;
    entry.Position = position;
    if (parent >= 0) {
        const TEntry& up = FEntries[size_t(parent)];
        entry.Scope = up.Object->Kind == TFormObjectKind::okInline ? parent : up.Scope;
    }
    if (TFormLayoutText leading = object.Leading()) {
        std::string_view s = *leading;
        size_t lineStart = s.find_last_of("\r\n");
        entry.Indent = int(lineStart == std::string_view::npos ? s.size() : s.size() - lineStart - 1);
    }
    // An unnamed object is told by its class; a name repeated (which no designer writes) by
    // how many came before it.
    String name = object.Name();
    std::string key = name.empty() ? "#" + UpperUtf8(object.ClassName()) : UpperUtf8(name);
    for (int n = 1;; ++n) {
        std::string tried = n == 1 && !name.empty() ? key : key + '#' + std::to_string(n);
        if (FByKey.try_emplace(ScopedKey(entry.Scope, tried), index).second) {
            entry.Key = std::move(tried);
            break;
        }
    }
    FEntries.push_back(std::move(entry));
    int childPosition = 0;
    for (const auto& child : object.Children) Add(*child, index, childPosition++);
}

int TFormObjectList::Find(int scope, const std::string& key) const
{
    auto it = FByKey.find(ScopedKey(scope, key));
    return it == FByKey.end() ? -1 : it->second;
}

String TFormObjectList::PathOf(int entry) const
{
    const TEntry& e = FEntries[size_t(entry)];
    String name = e.Object->Name();
    if (name.empty()) name = e.Object->ClassName();
    return e.Scope >= 0 ? PathOf(e.Scope) + u"." + name : name;
}

namespace {

// Hashes of "NAME=value" of each property, sorted: how much two nodes are alike.
std::vector<size_t> Signature(const std::vector<TFormProperty>& props)
{
    std::vector<size_t> hashes;
    hashes.reserve(props.size());
    for (const TFormProperty& prop : props)
        hashes.push_back(std::hash<std::string>()(UpperUtf8(prop.Name()) + '=' + WithoutLayout(prop.Value.Text())));
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

size_t Common(const std::vector<size_t>& a, const std::vector<size_t>& b)
{
    size_t n = 0;
    for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
        if (a[i] == b[j]) ++n, ++i, ++j;
        else if (a[i] < b[j]) ++i;
        else ++j;
    }
    return n;
}

bool MostlyAlike(const std::vector<size_t>& a, const std::vector<size_t>& b)
{
    const size_t common = Common(a, b);
    return common > 0 && common * 2 >= std::max(a.size(), b.size());
}

// Pairs the objects left over in each scope and class that are alike: renamed ones.
bool MatchRenamed(const TFormObjectList& base, const TFormObjectList& side, std::vector<int>& match)
{
    // So many objects left over that comparing each with each would cost too much: a side
    // that replaced a large part of its form, whose objects are then removed and added.
    constexpr size_t MaxPairs = 1'000'000;
    std::vector<bool> taken(base.size());
    for (int b : match)
        if (b >= 0) taken[size_t(b)] = true;
    std::map<std::pair<int, std::string>, std::pair<std::vector<int>, std::vector<int>>> groups;
    for (size_t b = 1; b < base.size(); ++b)
        if (!taken[b]) groups[{base[b].Scope, UpperUtf8(base[b].Object->ClassName())}].first.push_back(int(b));
    for (size_t s = 1; s < side.size(); ++s) {
        const int scope = side[s].Scope;
        if (match[s] >= 0 || (scope >= 0 && match[size_t(scope)] < 0)) continue;
        auto it = groups.find({scope < 0 ? -1 : match[size_t(scope)], UpperUtf8(side[s].Object->ClassName())});
        if (it != groups.end()) it->second.second.push_back(int(s));
    }
    bool matched = false;
    for (auto& [group, members] : groups) {
        auto& [bases, sides] = members;
        if (bases.empty() || sides.empty() || bases.size() * sides.size() > MaxPairs) continue;
        std::vector<std::vector<size_t>> baseSigs, sideSigs;
        for (int b : bases) baseSigs.push_back(Signature(base[size_t(b)].Object->Properties()));
        for (int s : sides) sideSigs.push_back(Signature(side[size_t(s)].Object->Properties()));
        struct TCandidate {
            size_t Common;
            bool SameParent;
            int Base, Side;
        };
        std::vector<TCandidate> candidates;
        for (size_t i = 0; i < bases.size(); ++i) {
            for (size_t j = 0; j < sides.size(); ++j) {
                const TFormObjectList::TEntry &b = base[size_t(bases[i])], &s = side[size_t(sides[j])];
                const bool sameParent = match[size_t(s.Parent)] == b.Parent;
                const bool bare = baseSigs[i].empty() && sideSigs[j].empty();
                if (MostlyAlike(baseSigs[i], sideSigs[j]) || (bare && sameParent))
                    candidates.push_back({Common(baseSigs[i], sideSigs[j]), sameParent, bases[i], sides[j]});
            }
        }
        std::sort(candidates.begin(), candidates.end(), [](const TCandidate& x, const TCandidate& y) {
            return std::tuple(y.Common, y.SameParent, x.Base, x.Side) < std::tuple(x.Common, x.SameParent, y.Base, y.Side);
        });
        for (const TCandidate& c : candidates) {
            if (taken[size_t(c.Base)] || match[size_t(c.Side)] >= 0) continue;
            taken[size_t(c.Base)] = true;
            match[size_t(c.Side)] = c.Base;
            matched = true;
        }
    }
    return matched;
}

}  // namespace

std::vector<int> MatchFormObjects(const TFormObjectList& base, const TFormObjectList& side)
{
    std::vector<int> match(side.size(), -1);
    if (base.size() == 0 || side.size() == 0) return match;
    match[0] = 0;
    std::vector<bool> taken(base.size());
    taken[0] = true;
    // Renamed frames open their scopes to matching by name: go round until nothing is left to pair.
    for (bool more = true; more;) {
        for (size_t s = 1; s < side.size(); ++s) {
            const int scope = side[s].Scope;
            if (match[s] >= 0 || (scope >= 0 && match[size_t(scope)] < 0)) continue;
            const int b = base.Find(scope < 0 ? -1 : match[size_t(scope)], side[s].Key);
            if (b > 0 && !taken[size_t(b)]) {
                match[s] = b;
                taken[size_t(b)] = true;
            }
        }
        more = MatchRenamed(base, side, match);
        if (more)
            for (int b : match)
                if (b >= 0) taken[size_t(b)] = true;
    }
    return match;
}

// ---- Items ----------------------------------------------------------------------------

std::vector<int> MatchFormItems(const std::vector<TFormItem>& base, const std::vector<TFormItem>& side)
{
    TTextNumbers numbers;
    std::vector<uint32_t> baseNumbers, sideNumbers;
    for (const TFormItem& item : base) baseNumbers.push_back(numbers(WithoutLayout(ItemText(item))));
    for (const TFormItem& item : side) sideNumbers.push_back(numbers(WithoutLayout(ItemText(item))));
    const std::vector<ptrdiff_t> alike = MatchSequences(baseNumbers, sideNumbers);
    std::vector<int> match(side.size(), -1);
    for (size_t b = 0; b < base.size(); ++b)
        if (alike[b] >= 0) match[size_t(alike[b])] = int(b);
    // The items between two kept ones, on each side.
    size_t b = 0, s = 0;
    while (b <= base.size() && s <= side.size()) {
        size_t bEnd = b, sEnd = s;
        while (bEnd < base.size() && alike[bEnd] < 0) ++bEnd;
        sEnd = bEnd < base.size() ? size_t(alike[bEnd]) : side.size();
        if (bEnd - b == sEnd - s) {
            for (size_t k = 0; k < bEnd - b; ++k) match[s + k] = int(b + k);
        } else {
            size_t next = b;
            for (size_t j = s; j < sEnd && next < bEnd; ++j) {
                const std::vector<size_t> sig = Signature(side[j].Properties);
                for (size_t i = next; i < bEnd; ++i) {
                    if (MostlyAlike(Signature(base[i].Properties), sig)) {
                        match[j] = int(i);
                        next = i + 1;
                        break;
                    }
                }
            }
        }
        b = bEnd + 1;
        s = sEnd + 1;
    }
    return match;
}
