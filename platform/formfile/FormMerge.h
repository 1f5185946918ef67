// The three-way merge of form files by objects and properties: what one side changed since
// the common version is applied to the other wherever the two changed different things,
// whatever the distance of their lines. Objects are known by their name across the form
// (vcl/FormMatch.h), so a move to another parent merges with edits of the object; both
// sides' new objects and collection items are kept; a conflict covers the one property,
// item, object head or object in question.
//
// The result is OURS with THEIRS' changes: every byte that neither changed stays as in
// OURS, what comes from THEIRS keeps THEIRS' bytes (in OURS' line breaks, at the indentation
// of where it lands). Where a merge of the lines alone is clean and gives the same objects
// and values, the result is that merge's text, byte for byte. Binary forms merge as their
// text does; a clean result is in OURS' format, a binary one keeping the stream's own bytes
// of every property, item and value taken from a binary version; a result with conflicts is
// text, for a person to resolve.
#pragma once

#include "formfile/FormFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a conflict is written: ours' and theirs' versions between markers (git's merge style);
// with the base's version between them as well, after "||||||| base" (git's diff3 and zdiff3);
// or as the base's version alone, unmarked, which makes the merge of two merge bases that git
// merges the sides over in a history with more than one (a criss-cross).
enum class TConflictStyle : uint8_t { csMerge, csDiff3, csBase };

struct TFormMergeOptions {
    // The labels of the conflict markers ("<<<<<<< ours" … ">>>>>>> theirs") and their length.
    std::string OursLabel = "ours";
    std::string BaseLabel = "base";
    std::string TheirsLabel = "theirs";
    int MarkerSize = 7;
    TConflictStyle Style = TConflictStyle::csMerge;
};

struct TFormConflict {
    int Line = 0;   // the line of its "<<<<<<<" marker in the merged text
    String Path;    // what it is about: "btnOK.Caption", "Panel1", "ListView1.Columns[2].Width"
    String Reason;  // "changed on both sides", "removed by theirs, changed by ours", …
};

struct TFormMergeResult {
    std::string Text;                      // the merged form, with conflict markers when there are conflicts
    std::vector<TFormConflict> Conflicts;  // none: the merge is clean (csBase: unmarked), and Text reads back
    std::vector<String> Notes;             // what the merge changed itself (a TabOrder made unique)
};

// Merges Theirs into Ours over their common version Base (none: both added the form).
// A clean result reads back, and each side of every conflict gives text that reads back
// (TakeConflictSide); what can't be had so raises EWriteError. Sides whose text beyond
// ASCII is in different encodings (UTF-8, a code page) raise EReadError, and so does a base
// that differs so from them where its version is written (csDiff3, csBase).
TFormMergeResult MergeForms(const TFormFile* base, const TFormFile& ours, const TFormFile& theirs,
                            const TFormMergeOptions& options = {});

enum class TMergeSide : uint8_t { msOurs, msBase, msTheirs };

// Merged text with every conflict replaced by one side's version: ours', theirs', or the
// base's (a diff3 conflict's "|||||||" part; none where a conflict has no such part).
std::string TakeConflictSide(std::string_view merged, TMergeSide side, int markerSize = 7);

// The common version of the sides of a merge that has conflicts in Text (markers of any
// length, as git's merge of merge bases makes them longer): each conflict replaced by its
// base's version, none where it has no base part. None when Text has no conflict.
std::optional<std::string> CommonVersionOfConflicts(std::string_view text);
