#include "designer/Arrange.h"

#include <algorithm>
#include <numeric>

namespace {

TRect Moved(const TRect& r, int dx, int dy)
{
    return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

// The components in the order they lie across (Down: from the top), spaced evenly between
// the first and the last of them, which stay.
std::vector<TRect> Spaced(const std::vector<TRect>& bounds, bool down)
{
    auto from = [down](const TRect& r) { return down ? r.Top : r.Left; };
    auto extent = [down](const TRect& r) { return down ? r.Height() : r.Width(); };
    std::vector<size_t> order(bounds.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return from(bounds[a]) < from(bounds[b]); });
    const TRect& first = bounds[order.front()];
    const TRect& last = bounds[order.back()];
    int64_t span = int64_t(from(last)) + extent(last) - from(first), used = 0;
    for (const TRect& r : bounds) used += extent(r);
    int64_t gaps = int64_t(bounds.size()) - 1, free = span - used;
    std::vector<TRect> placed = bounds;
    int64_t at = from(first);
    for (size_t k = 0; k < order.size(); ++k) {
        const TRect& r = bounds[order[k]];
        // The remainder of an uneven share goes to the first gaps, one pixel each.
        int to = int(at);
        placed[order[k]] = down ? Moved(r, 0, to - r.Top) : Moved(r, to - r.Left, 0);
        at += extent(r) + free / gaps + (int64_t(k) < free % gaps ? 1 : 0);
    }
    return placed;
}

}  // namespace

String ArrangementName(TArrangement arrangement)
{
    switch (arrangement) {
    case TArrangement::AlignLefts: return u"Align Left Edges";
    case TArrangement::AlignRights: return u"Align Right Edges";
    case TArrangement::AlignTops: return u"Align Tops";
    case TArrangement::AlignBottoms: return u"Align Bottoms";
    case TArrangement::AlignCentres: return u"Align Horizontal Centers";
    case TArrangement::AlignMiddles: return u"Align Vertical Centers";
    case TArrangement::SameWidth: return u"Make Same Width";
    case TArrangement::SameHeight: return u"Make Same Height";
    case TArrangement::SameSize: return u"Make Same Size";
    case TArrangement::SpaceAcross: return u"Space Equally Horizontally";
    case TArrangement::SpaceDown: return u"Space Equally Vertically";
    case TArrangement::CentreAcross: return u"Center Horizontally in Parent";
    case TArrangement::CentreDown: return u"Center Vertically in Parent";
    }
    return {};
}

size_t ArrangementNeeds(TArrangement arrangement)
{
    switch (arrangement) {
    case TArrangement::SpaceAcross:
    case TArrangement::SpaceDown: return 3;
    case TArrangement::CentreAcross:
    case TArrangement::CentreDown: return 1;
    default: return 2;
    }
}

std::vector<TRect> Arranged(TArrangement arrangement, const std::vector<TRect>& bounds, TPoint client)
{
    if (bounds.size() < ArrangementNeeds(arrangement)) return bounds;
    const TRect& first = bounds.front();
    std::vector<TRect> placed;
    placed.reserve(bounds.size());
    switch (arrangement) {
    case TArrangement::SpaceAcross: return Spaced(bounds, false);
    case TArrangement::SpaceDown: return Spaced(bounds, true);
    case TArrangement::CentreAcross:
    case TArrangement::CentreDown: {
        // The group keeps its shape; its bounding box goes to the middle.
        TRect group = first;
        for (const TRect& r : bounds) {
            group.Left = std::min(group.Left, r.Left);
            group.Top = std::min(group.Top, r.Top);
            group.Right = std::max(group.Right, r.Right);
            group.Bottom = std::max(group.Bottom, r.Bottom);
        }
        bool across = arrangement == TArrangement::CentreAcross;
        int dx = across ? (client.X - group.Width()) / 2 - group.Left : 0;
        int dy = across ? 0 : (client.Y - group.Height()) / 2 - group.Top;
        for (const TRect& r : bounds) placed.push_back(Moved(r, dx, dy));
        return placed;
    }
    default: break;
    }
    for (const TRect& r : bounds) {
        switch (arrangement) {
        case TArrangement::AlignLefts: placed.push_back(Moved(r, first.Left - r.Left, 0)); break;
        case TArrangement::AlignRights: placed.push_back(Moved(r, first.Right - r.Right, 0)); break;
        case TArrangement::AlignTops: placed.push_back(Moved(r, 0, first.Top - r.Top)); break;
        case TArrangement::AlignBottoms: placed.push_back(Moved(r, 0, first.Bottom - r.Bottom)); break;
        case TArrangement::AlignCentres:
            placed.push_back(Moved(r, (first.Left + first.Right) / 2 - (r.Left + r.Right) / 2, 0));
            break;
        case TArrangement::AlignMiddles:
            placed.push_back(Moved(r, 0, (first.Top + first.Bottom) / 2 - (r.Top + r.Bottom) / 2));
            break;
        case TArrangement::SameWidth: placed.push_back(Rect(r.Left, r.Top, r.Left + first.Width(), r.Bottom)); break;
        case TArrangement::SameHeight: placed.push_back(Rect(r.Left, r.Top, r.Right, r.Top + first.Height())); break;
        case TArrangement::SameSize:
            placed.push_back(Rect(r.Left, r.Top, r.Left + first.Width(), r.Top + first.Height()));
            break;
        default: placed.push_back(r); break;
        }
    }
    return placed;
}
