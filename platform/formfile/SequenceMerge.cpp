#include "formfile/SequenceMerge.h"

#include <algorithm>

uint32_t TTextNumbers::operator()(std::string_view text)
{
    auto [at, added] = FNumbers.try_emplace(std::string(text), uint32_t(FNumbers.size()));
    return at->second;
}

namespace {

// Myers' shortest edit in linear space: the middle of a shortest edit splits the problem in
// two, down to runs of equal elements at both ends.
class TMatcher {
public:
    TMatcher(std::span<const uint32_t> a, std::span<const uint32_t> b) : A(a), B(b), Match(a.size(), -1)
    {
        // Enough for any edit of typical form files; beyond it, halves are split as they come.
        Budget = 64 * (a.size() + b.size()) + (size_t(1) << 22);
    }

    std::vector<ptrdiff_t> Run()
    {
        Compare(0, A.size(), 0, B.size());
        return std::move(Match);
    }

private:
    void Compare(size_t a0, size_t a1, size_t b0, size_t b1)
    {
        while (a0 < a1 && b0 < b1 && A[a0] == B[b0]) Match[a0++] = ptrdiff_t(b0++);
        while (a0 < a1 && b0 < b1 && A[a1 - 1] == B[b1 - 1]) Match[--a1] = ptrdiff_t(--b1);
        if (a0 == a1 || b0 == b1) return;
        auto [x, y] = Bisect(a0, a1, b0, b1);
        // Nothing in common, or out of budget: a split at either end would not shrink it.
        if ((x == 0 && y == 0) || (x == a1 - a0 && y == b1 - b0)) return;
        Compare(a0, a0 + x, b0, b0 + y);
        Compare(a0 + x, a1, b0 + y, b1);
    }

    // Where a shortest edit of A[a0, a1) into B[b0, b1) crosses its middle, as offsets from
    // (a0, b0); (0, 0) when there is none to be had.
    std::pair<size_t, size_t> Bisect(size_t a0, size_t a1, size_t b0, size_t b1)
    {
        if (Work > Budget) return {0, 0};
        const ptrdiff_t n = ptrdiff_t(a1 - a0), m = ptrdiff_t(b1 - b0);
        const ptrdiff_t maxD = (n + m + 1) / 2, offset = maxD, length = 2 * maxD + 2;
        std::vector<ptrdiff_t> forward(size_t(length), -1), backward(size_t(length), -1);
        forward[size_t(offset + 1)] = 0;
        backward[size_t(offset + 1)] = 0;
        const ptrdiff_t delta = n - m;
        const bool front = delta % 2 != 0;
        ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
        const uint32_t* a = A.data() + a0;
        const uint32_t* b = B.data() + b0;
        for (ptrdiff_t d = 0; d < maxD; ++d) {
            if (Work > Budget) return {0, 0};
            for (ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
                const ptrdiff_t at = offset + k1;
                ptrdiff_t x1 = (k1 == -d || (k1 != d && forward[size_t(at - 1)] < forward[size_t(at + 1)]))
                                   ? forward[size_t(at + 1)]
                                   : forward[size_t(at - 1)] + 1;
                ptrdiff_t y1 = x1 - k1;
                const ptrdiff_t from1 = x1;
                while (x1 < n && y1 < m && a[x1] == b[y1]) ++x1, ++y1;
                Work += size_t(1 + x1 - from1);
                forward[size_t(at)] = x1;
                if (x1 > n) {
                    k1end += 2;
                } else if (y1 > m) {
                    k1start += 2;
                } else if (front) {
                    const ptrdiff_t other = offset + delta - k1;
                    if (other >= 0 && other < length && backward[size_t(other)] != -1 && x1 >= n - backward[size_t(other)])
                        return {size_t(x1), size_t(y1)};
                }
            }
            for (ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
                const ptrdiff_t at = offset + k2;
                ptrdiff_t x2 = (k2 == -d || (k2 != d && backward[size_t(at - 1)] < backward[size_t(at + 1)]))
                                   ? backward[size_t(at + 1)]
                                   : backward[size_t(at - 1)] + 1;
                ptrdiff_t y2 = x2 - k2;
                const ptrdiff_t from2 = x2;
                while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) ++x2, ++y2;
                Work += size_t(1 + x2 - from2);
                backward[size_t(at)] = x2;
                if (x2 > n) {
                    k2end += 2;
                } else if (y2 > m) {
                    k2start += 2;
                } else if (!front) {
                    const ptrdiff_t other = offset + delta - k2;
                    if (other >= 0 && other < length && forward[size_t(other)] != -1) {
                        const ptrdiff_t x1 = forward[size_t(other)];
                        const ptrdiff_t y1 = offset + x1 - other;
                        if (x1 >= n - x2) return {size_t(x1), size_t(y1)};
                    }
                }
            }
        }
        return {0, 0};
    }

    std::span<const uint32_t> A, B;
    std::vector<ptrdiff_t> Match;
    size_t Budget, Work = 0;
};

}  // namespace

std::vector<ptrdiff_t> MatchSequences(std::span<const uint32_t> a, std::span<const uint32_t> b)
{
    return TMatcher(a, b).Run();
}

std::vector<TMergeRegion> MergeSequences(std::span<const uint32_t> base, std::span<const uint32_t> ours,
                                         std::span<const uint32_t> theirs)
{
    const std::vector<ptrdiff_t> toOurs = MatchSequences(base, ours), toTheirs = MatchSequences(base, theirs);
    std::vector<TMergeRegion> regions;
    size_t i = 0, o = 0, t = 0;
    const size_t nb = base.size();
    for (;;) {
        // A run that both keep, side by side.
        size_t start = i, oStart = o, tStart = t;
        while (i < nb && toOurs[i] == ptrdiff_t(o) && toTheirs[i] == ptrdiff_t(t)) ++i, ++o, ++t;
        if (i > start) regions.push_back({TMergeRegion::Unchanged, start, i, oStart, o, tStart, t});
        if (i == nb && o == ours.size() && t == theirs.size()) break;
        // Up to the next element that both keep (or the ends).
        size_t j = i;
        while (j < nb && (toOurs[j] < 0 || toTheirs[j] < 0)) ++j;
        const size_t oEnd = j < nb ? size_t(toOurs[j]) : ours.size();
        const size_t tEnd = j < nb ? size_t(toTheirs[j]) : theirs.size();
        auto keeps = [&](const std::vector<ptrdiff_t>& to, size_t begin, size_t end) {
            if (end - begin != j - i) return false;
            for (size_t k = i; k < j; ++k)
                if (to[k] != ptrdiff_t(begin + (k - i))) return false;
            return true;
        };
        const bool oursKept = keeps(toOurs, o, oEnd), theirsKept = keeps(toTheirs, t, tEnd);
        TMergeRegion region{TMergeRegion::Conflict, i, j, o, oEnd, t, tEnd};
        if (oursKept && theirsKept) region.Kind = TMergeRegion::Unchanged;
        else if (oursKept) region.Kind = TMergeRegion::Theirs;
        else if (theirsKept) region.Kind = TMergeRegion::Ours;
        else if (std::equal(ours.begin() + ptrdiff_t(o), ours.begin() + ptrdiff_t(oEnd), theirs.begin() + ptrdiff_t(t),
                            theirs.begin() + ptrdiff_t(tEnd)))
            region.Kind = TMergeRegion::Same;
        regions.push_back(region);
        i = j, o = oEnd, t = tEnd;
    }
    return regions;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            lines.push_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::optional<std::string> MergeLines(std::string_view base, std::string_view ours, std::string_view theirs)
{
    // The lines are spans of the texts, which outlive the numbering: no copies.
    std::unordered_map<std::string_view, uint32_t> numbers;
    auto number = [&](const std::vector<std::string_view>& lines) {
        std::vector<uint32_t> out;
        out.reserve(lines.size());
        for (std::string_view line : lines) out.push_back(numbers.try_emplace(line, uint32_t(numbers.size())).first->second);
        return out;
    };
    const std::vector<std::string_view> b = SplitLines(base), o = SplitLines(ours), t = SplitLines(theirs);
    std::string merged;
    merged.reserve(ours.size() + theirs.size() / 8);
    for (const TMergeRegion& r : MergeSequences(number(b), number(o), number(t))) {
        if (r.Kind == TMergeRegion::Conflict) return std::nullopt;
        const bool fromTheirs = r.Kind == TMergeRegion::Theirs;
        for (size_t k = fromTheirs ? r.TheirsBegin : r.OursBegin; k < (fromTheirs ? r.TheirsEnd : r.OursEnd); ++k)
            merged += fromTheirs ? t[k] : o[k];
    }
    return merged;
}
