#include "formfile/SequenceMerge.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The length of a longest common subsequence, the slow way.
size_t LongestCommon(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<std::vector<size_t>> m(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            m[i][j] = a[i - 1] == b[j - 1] ? m[i - 1][j - 1] + 1 : std::max(m[i - 1][j], m[i][j - 1]);
    return m[a.size()][b.size()];
}

}  // namespace

TEST(SequenceMerge, MatchesALongestCommonSubsequence)
{
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        // Few distinct elements, so that many alignments compete.
        std::vector<uint32_t> a(random() % 40), b(random() % 40);
        for (uint32_t& x : a) x = random() % 4;
        for (uint32_t& x : b) x = random() % 4;
        const std::vector<ptrdiff_t> match = MatchSequences(a, b);
        ASSERT_EQ(match.size(), a.size());
        size_t matched = 0;
        ptrdiff_t last = -1;
        for (size_t i = 0; i < a.size(); ++i) {
            if (match[i] < 0) continue;
            ASSERT_GT(match[i], last);
            ASSERT_EQ(a[i], b[size_t(match[i])]);
            last = match[i];
            ++matched;
        }
        EXPECT_EQ(matched, LongestCommon(a, b));
    }
}

TEST(SequenceMerge, MergesLinesAsVersionControlDoes)
{
    struct Case {
        const char *Name, *Base, *Ours, *Theirs;
        std::optional<std::string> Merged;
    };
    const Case cases[] = {
        {"changes apart", "a\nb\nc\nd\n", "A\nb\nc\nd\n", "a\nb\nc\nD\n", "A\nb\nc\nD\n"},
        {"changes of neighbouring lines conflict", "a\nb\nc\n", "A\nb\nc\n", "a\nB\nc\n", std::nullopt},
        {"insertions at one place conflict", "a\nb\n", "a\nx\nb\n", "a\ny\nb\n", std::nullopt},
        {"the same change on both sides", "a\nb\nc\n", "a\nB\nc\n", "a\nB\nc\n", "a\nB\nc\n"},
        {"a removal and a change apart", "a\nb\nc\nd\n", "a\nc\nd\n", "a\nb\nc\nD\n", "a\nc\nD\n"},
        {"line breaks are part of a line", "a\r\nb\r\nc", "a\r\nb\r\nc", "a\r\nb\r\nC", "a\r\nb\r\nC"},
        {"a last line without a line break", "a\nb\nc", "a\nb\nc\n", "A\nb\nc", "A\nb\nc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MergeLines(c.Base, c.Ours, c.Theirs), c.Merged);
    }
}
