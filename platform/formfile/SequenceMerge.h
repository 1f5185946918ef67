// Comparing sequences and merging three versions of one, as version control does with the
// lines of a file: the elements are numbers (a text's lines, a form's object names, a
// collection's items, each given a number by what it is), and two elements are the same
// when their numbers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Numbers for texts: the same text always gets the same number.
class TTextNumbers {
public:
    uint32_t operator()(std::string_view text);

private:
    std::unordered_map<std::string, uint32_t> FNumbers;
};

// For each element of A, the element of B it stays as in a shortest edit from A to B (a
// longest common subsequence), or −1 for one that B doesn't keep. The pairs rise in both
// sequences. Far-apart sequences (a long edit) stop being searched for a shortest edit at
// a bound on the work, so that any input costs a bounded time; what is found then is still
// a valid, if longer, edit.
std::vector<ptrdiff_t> MatchSequences(std::span<const uint32_t> a, std::span<const uint32_t> b);

// One stretch of a three-way merge: the elements [BaseBegin, BaseEnd) of the base, and what
// ours and theirs have in their place.
struct TMergeRegion {
    enum TKind : uint8_t {
        Unchanged,  // the three agree
        Ours,       // only ours changed it: ours' elements
        Theirs,     // only theirs changed it: theirs'
        Same,       // both changed it the same way
        Conflict,   // both changed it, differently
    };
    TKind Kind = Unchanged;
    size_t BaseBegin = 0, BaseEnd = 0, OursBegin = 0, OursEnd = 0, TheirsBegin = 0, TheirsEnd = 0;
};

// The regions of a three-way merge, in order; together they cover the three sequences.
// Changes whose stretches of the base overlap or touch (edits of neighbouring elements,
// insertions at one place) are one region, a conflict unless both made them alike.
std::vector<TMergeRegion> MergeSequences(std::span<const uint32_t> base, std::span<const uint32_t> ours,
                                         std::span<const uint32_t> theirs);

// A text's lines, each with its line break (LF, CR LF or a lone CR); the last may have none.
std::vector<std::string_view> SplitLines(std::string_view text);

// The three-way merge of texts by lines, as version control's line merge does it; none
// when both sides changed the same or neighbouring lines differently.
std::optional<std::string> MergeLines(std::string_view base, std::string_view ours, std::string_view theirs);
