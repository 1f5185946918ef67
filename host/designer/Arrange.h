// The Format menu's commands on components that lie in one parent, as form designers have
// them: edges or centres lined up with the first one's, sizes made its size, the space
// between them made even, or the group put in the middle of the parent. Each gives the
// bounds the components get from those they have, in the parent's coordinates.
#pragma once

#include "rtl/System.h"
#include "rtl/Types.h"

#include <vector>

enum class TArrangement {
    AlignLefts, AlignRights, AlignTops, AlignBottoms, AlignCentres, AlignMiddles,
    SameWidth, SameHeight, SameSize, SpaceAcross, SpaceDown, CentreAcross, CentreDown
};

// What the menu and the undo step call it ("Align Left Edges").
String ArrangementName(TArrangement arrangement);
// How many components it takes at least: lining up and sizing two, spacing three,
// centring one.
size_t ArrangementNeeds(TArrangement arrangement);
// Bounds: the components' own, the first the one the others follow; Client: the size of the
// parent's client area, which centring uses.
std::vector<TRect> Arranged(TArrangement arrangement, const std::vector<TRect>& bounds, TPoint client);
