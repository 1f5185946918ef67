#include "vcl/Layout.h"

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ControlDrawing.h"
#include "vcl/Containers.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

int TSizeLimits::Width(int Value) const
{
    if (MaxWidth > 0 && Value > MaxWidth) Value = MaxWidth;
    return std::max(Value, MinWidth);
}

int TSizeLimits::Height(int Value) const
{
    if (MaxHeight > 0 && Value > MaxHeight) Value = MaxHeight;
    return std::max(Value, MinHeight);
}

// The classes whose client areas the platforms lay out in a way of their own.
enum class TContainer : uint8_t { Other, Form, Panel, GroupBox, ScrollBox, PageControl };

namespace {


// Which of them Control is (or is derived from): its class and those it derives from
// compared with each, up to TWinControl.
TContainer ContainerOf(const TControl& control)
{
    static const std::pair<TClass, TContainer> known[] = {
        {TCustomForm::StaticClass(), TContainer::Form},        {TPanel::StaticClass(), TContainer::Panel},
        {TGroupBox::StaticClass(), TContainer::GroupBox},      {TScrollBox::StaticClass(), TContainer::ScrollBox},
        {TPageControl::StaticClass(), TContainer::PageControl}, {TWinControl::StaticClass(), TContainer::Other},
    };
    for (TClass cls = control.ClassType(); cls; cls = cls->ClassParent())
        for (const auto& [c, kind] : known)
            if (cls == c) return kind;
    return TContainer::Other;
}

// The class list's own test, which costs less than a dynamic_cast between libraries.
template <class T>
const T* IsA(const TControl& control)
{
    return Is<T>(const_cast<TControl*>(&control));
}

int CaptionHeight(const TControl& control)
{
    TCanvas measure;
    measure.Font()->Assign(control.Font());
    return measure.TextHeight(u"0");
}

TRect Inset(const TRect& r, int by)
{
    return Rect(r.Left + by, r.Top + by, std::max(r.Left + by, r.Right - by), std::max(r.Top + by, r.Bottom - by));
}

TRect Inset(const TRect& r, const TSpacing& by)
{
    return Rect(r.Left + by.Left, r.Top + by.Top, std::max(r.Left + by.Left, r.Right - by.Right),
                std::max(r.Top + by.Top, r.Bottom - by.Bottom));
}

// The inside of a panel's border and bevels, which both platforms leave to aligned children.
int PanelInset(const TPanel& panel)
{
    return panel.BorderWidth() + (panel.BevelOuter() != TBevelCut::bvNone ? panel.BevelWidth() : 0) +
           (panel.BevelInner() != TBevelCut::bvNone ? panel.BevelWidth() : 0);
}

TRect WholeClient(const TWinControl& control, TContainer kind)
{
    if (kind == TContainer::Form) {
        auto& form = static_cast<const TCustomForm&>(control);
        return Rect(0, 0, form.ClientWidth(), form.ClientHeight());
    }
    return Rect(0, 0, control.Width(), control.Height());
}

// ---- The VCL --------------------------------------------------------------------------

class TVclLayout final : public TLayoutRules {
public:
    bool FormSizeIsClientSize() const override { return false; }
    bool HasAnchorSides() const override { return false; }
    TFormPlatform Platform() const override { return TFormPlatform::fpVcl; }
    TRect PageArea(const TWinControl& pages) const override { return static_cast<const TPageControl&>(pages).DisplayRect(); }

protected:
    // A scroll box's border and a panel's single border are a sunken client edge, which the
    // window's client area lies inside of; every other control's client area is all of it.
    TRect ClientAreaOf(const TWinControl& control, TContainer kind) const override
    {
        TRect whole = WholeClient(control, kind);
        if (kind == TContainer::ScrollBox && static_cast<const TScrollBox&>(control).BorderStyle() == TBorderStyle::bsSingle)
            return Inset(whole, 2);
        if (kind == TContainer::Panel && static_cast<const TPanel&>(control).BorderStyle() == TBorderStyle::bsSingle)
            return Inset(whole, 2);
        return whole;
    }
    // A group box's children align below its caption's line and inside its etched frame; a
    // panel's inside its border and bevels; then inside the padding.
    TRect AlignAreaOf(const TWinControl& control, TContainer kind) const override
    {
        TRect area = ClientAreaOf(control, kind);
        area = Rect(0, 0, area.Width(), area.Height());
        if (kind == TContainer::GroupBox) {
            const int top = CaptionHeight(control) + 2;
            area = Rect(2, top, std::max(2, area.Right - 2), std::max(top, area.Bottom - 2));
        } else if (kind == TContainer::Panel) {
            area = Inset(area, PanelInset(static_cast<const TPanel&>(control)));
        }
        return control.PaddingPart() ? Inset(area, control.Padding()) : area;
    }
    TSpacing OwnSpace(const TControl& control) const override
    {
        return control.AlignWithMargins() ? control.Margins() : TSpacing{};
    }
    TSpacing EdgeSpace(const TWinControl&) const override { return {}; }
    TPoint SiblingSpace(const TWinControl&) const override { return {}; }
    bool SpacesOverlap() const override { return false; }
    // A control that lies as far up (left) as one before it in the file goes below (right
    // of) it; one as far down (right) goes nearer the bottom (right) edge.
    bool LaterFirstOnTies(bool near) const override { return !near; }
    bool AutoSizeOverAlign() const override { return true; }
};

// ---- The LCL --------------------------------------------------------------------------

// The LCL on its Qt widget set, whose frames are these but where the file says what its
// designer's were: a control whose outer and client sizes it gives has that frame round its
// client area, the same on the left and right and at the bottom, the rest at the top.
class TLclLayout final : public TLayoutRules {
public:
    bool FormSizeIsClientSize() const override { return true; }
    bool HasAnchorSides() const override { return true; }
    TFormPlatform Platform() const override { return TFormPlatform::fpLcl; }
    TRect PageArea(const TWinControl& pages) const override
    {
        TRect area = ClientArea(pages);
        return Rect(0, 0, area.Width(), area.Height());
    }

protected:
    TRect ClientAreaOf(const TWinControl& control, TContainer kind) const override
    {
        TRect whole = WholeClient(control, kind);
        if (kind == TContainer::Form) return whole;
        if (control.HasFileFrame()) {
            const TPoint frame = control.FileFrame();
            const int side = frame.X / 2, top = std::max(0, frame.Y - side), bottom = frame.Y - top;
            return Rect(side, top, std::max(side, whole.Right - (frame.X - side)), std::max(top, whole.Bottom - bottom));
        }
        switch (kind) {
        case TContainer::GroupBox: {
            int top = 6 + (control.Caption().empty() ? 0 : CaptionHeight(control));
            return Rect(3, top, std::max(3, whole.Right - 3), std::max(top, whole.Bottom - 3));
        }
        case TContainer::ScrollBox:
            return static_cast<const TScrollBox&>(control).BorderStyle() == TBorderStyle::bsSingle ? Inset(whole, 1) : whole;
        case TContainer::PageControl: {
            int top = 12 + CaptionHeight(control);
            return Rect(2, top, std::max(2, whole.Right - 2), std::max(top, whole.Bottom - 5));
        }
        default: return whole;
        }
    }
    TRect AlignAreaOf(const TWinControl& control, TContainer kind) const override
    {
        TRect area = ClientAreaOf(control, kind);
        area = Rect(0, 0, area.Width(), area.Height());
        if (kind == TContainer::Panel) area = Inset(area, PanelInset(static_cast<const TPanel&>(control)));
        return area;
    }
    TSpacing OwnSpace(const TControl& control) const override
    {
        TBorderSpacing s = control.BorderSpacing();
        return {s.Left + s.Around, s.Top + s.Around, s.Right + s.Around, s.Bottom + s.Around};
    }
    TSpacing EdgeSpace(const TWinControl& parent) const override
    {
        if (!parent.ChildSizingPart()) return {};
        TChildSizing c = parent.ChildSizing();
        return {c.LeftRightSpacing, c.TopBottomSpacing, c.LeftRightSpacing, c.TopBottomSpacing};
    }
    TPoint SiblingSpace(const TWinControl& parent) const override
    {
        if (!parent.ChildSizingPart()) return {};
        TChildSizing c = parent.ChildSizing();
        return {c.HorizontalSpacing, c.VerticalSpacing};
    }
    bool SpacesOverlap() const override { return true; }
    bool LaterFirstOnTies(bool) const override { return true; }
    bool AutoSizeOverAlign() const override { return false; }
};

}  // namespace

// ---- Laying out -------------------------------------------------------------------------

// One layout of one parent's children.
class TLayoutEngine {
public:
    TLayoutEngine(const TLayoutRules& rules, TWinControl& parent, const TControl* moved, const TRect& movedBounds)
        : FRules(rules), FParent(parent), FKind(ContainerOf(parent)), FMoved(moved), FMovedBounds(movedBounds),
          FOverlap(rules.SpacesOverlap()),
          FSibling(rules.SiblingSpace(parent)), FEdge(rules.EdgeSpace(parent))
    {
        TRect client = rules.ClientAreaOf(parent, FKind);
        FClientWidth = client.Width();
        FClientHeight = client.Height();
    }

    void Run()
    {
        const std::vector<TControl*>& children = FParent.FChildren->Controls;
        FTable = FRules.HasAnchorSides() && FParent.ChildSizingPart() &&
                 FParent.ChildSizing().Layout != TControlChildrenLayout::cclNone;
        bool aligned = false, free = false;
        for (const TControl* c : children) {
            if (c->IsAligned()) aligned = true;
            else if (Anchored(*c)) free = true;
        }
        if (aligned) PlaceAligned(children);
        if (FTable) PlaceTable(children);
        if (free) PlaceFree(children);
    }

private:
    static bool Shown(const TControl& c) { return c.FVisible || c.IsDesigning(); }

    bool HasSide(const TControl& c) const
    {
        if (!FRules.HasAnchorSides() || !c.FExtras || !c.FExtras->Layout) return false;
        for (const auto& side : c.FExtras->Layout->AnchorSides)
            if (side && Reference(side->Target())) return true;
        return false;
    }
    // Whether the anchors or anchor sides of a child that isn't aligned place it (in a
    // child layout only its anchor sides do).
    bool Anchored(const TControl& c) const { return HasSide(c) || (!FTable && c.KeepsBase()); }
    // A child that the parent's child layout places: neither aligned nor following a sibling.
    bool InTable(const TControl& c) const { return !c.IsAligned() && Shown(c) && !HasSide(c); }
    // Another control that a child may be anchored to: the parent or a sibling.
    bool Reference(const TControl* other) const { return other && (other == &FParent || other->FParent == &FParent); }

    int Combine(int pending, int own) const { return FOverlap ? std::max(pending, own) : pending + own; }

    TRect Requested(const TControl& c) const { return &c == FMoved ? FMovedBounds : c.BoundsRect(); }

    // The anchors of a child count from its bounds and the parent's client size when they
    // were last set; the first layout after the form is read takes those the file gave it
    // and the client size the file gave the parent.
    const TControl::TLayoutProps& Base(TControl& c)
    {
        TControl::TLayoutProps& layout = c.OwnLayout();
        if (!layout.HasBase) {
            const TControl::TLayoutProps& own = FParent.Layout();
            TPoint size{own.DesignClientGiven & 1 ? own.DesignClientSize.X : FClientWidth,
                        own.DesignClientGiven & 2 ? own.DesignClientSize.Y : FClientHeight};
            c.RecordBase(size);
        }
        return layout;
    }

    // ---- Aligned children ----

    // The edges in the platform's order, nearest each edge first: by the edge's side of each
    // control's bounds, ties as the platform breaks them; a moved control goes first among
    // those at its place near the top and left, last near the bottom and right. Then each
    // alClient child takes what is left.
    void PlaceAligned(const std::vector<TControl*>& children)
    {
        FArea = FRules.AlignAreaOf(FParent, FKind);
        FPending = FEdge;
        struct TKeyed {
            int Edge, Key;
            long Rank;
            TControl* Control;
        };
        std::vector<TKeyed> keyed;
        keyed.reserve(children.size());
        const bool laterFirst[] = {FRules.LaterFirstOnTies(true), FRules.LaterFirstOnTies(false)};
        for (size_t i = 0; i < children.size(); ++i) {
            TControl* c = children[i];
            if (!c->IsAligned() || c->FAlign == TAlign::alClient || !Shown(*c)) continue;
            const TAlign align = c->FAlign;
            const bool near = align == TAlign::alTop || align == TAlign::alLeft;
            const TRect r = Requested(*c);
            const int key = align == TAlign::alTop ? r.Top : align == TAlign::alLeft ? r.Left : align == TAlign::alBottom ? -r.Bottom : -r.Right;
            long rank = laterFirst[near ? 0 : 1] ? -long(i) : long(i);
            if (c == FMoved) rank = near ? LONG_MIN : LONG_MAX;
            keyed.push_back({int(align), key, rank, c});  // alTop, alBottom, alLeft, alRight: their order
        }
        auto before = [](const TKeyed& a, const TKeyed& b) {
            return a.Edge != b.Edge ? a.Edge < b.Edge : a.Key != b.Key ? a.Key < b.Key : a.Rank < b.Rank;
        };
        if (!std::is_sorted(keyed.begin(), keyed.end(), before)) std::sort(keyed.begin(), keyed.end(), before);
        for (const TKeyed& k : keyed) PlaceAtEdge(*k.Control, k.Control->FAlign);
        for (TControl* c : children)
            if (c->FAlign == TAlign::alClient && Shown(*c)) {
                TSpacing own = FRules.OwnSpace(*c);
                int left = FArea.Left + Combine(FPending.Left, own.Left), top = FArea.Top + Combine(FPending.Top, own.Top);
                int right = FArea.Right - Combine(FPending.Right, own.Right);
                int bottom = FArea.Bottom - Combine(FPending.Bottom, own.Bottom);
                if (c->FAutoSize && FRules.AutoSizeOverAlign() && IsA<TLabel>(*c)) c->Place(left, top, c->FWidth, c->FHeight);
                else c->Place(left, top, right - left, bottom - top);
            }
    }

    void PlaceAtEdge(TControl& c, TAlign align)
    {
        const TSpacing own = FRules.OwnSpace(c);
        const TRect r = Requested(c);
        const TSizeLimits limits = c.Constraints();
        int left = FArea.Left + Combine(FPending.Left, own.Left), top = FArea.Top + Combine(FPending.Top, own.Top);
        int right = FArea.Right - Combine(FPending.Right, own.Right);
        int bottom = FArea.Bottom - Combine(FPending.Bottom, own.Bottom);
        // What follows an edge leaves the space of this control's far side, or the least
        // between siblings, whichever the platform takes.
        auto after = [&](int far, int sibling) { return FOverlap ? std::max(far, sibling) : sibling; };
        auto passed = [&](int far) { return FOverlap ? 0 : far; };
        switch (align) {
        case TAlign::alTop: {
            int height = limits.Height(FarAnchored(c, false) ? FarExtent(c, false) - top : r.Height());
            c.Place(left, top, right - left, height);
            FArea.Top = top + c.FHeight + passed(own.Bottom);
            FPending.Top = after(own.Bottom, FSibling.Y);
            break;
        }
        case TAlign::alBottom: {
            int height = limits.Height(r.Height());
            c.Place(left, bottom - height, right - left, height);
            FArea.Bottom = c.FTop - passed(own.Top);
            FPending.Bottom = after(own.Top, FSibling.Y);
            break;
        }
        case TAlign::alLeft: {
            int width = limits.Width(FarAnchored(c, true) ? FarExtent(c, true) - left : r.Width());
            c.Place(left, top, width, bottom - top);
            FArea.Left = left + c.FWidth + passed(own.Right);
            FPending.Left = after(own.Right, FSibling.X);
            break;
        }
        default: {
            int width = limits.Width(r.Width());
            c.Place(right - width, top, width, bottom - top);
            FArea.Right = c.FLeft - passed(own.Left);
            FPending.Right = after(own.Left, FSibling.X);
            break;
        }
        }
    }

    // The LCL stretches a control aligned to the top (left) that is anchored to the bottom
    // (right) too: its far side keeps its distance to the parent's.
    bool FarAnchored(const TControl& c, bool horizontal) const
    {
        return FRules.HasAnchorSides() && (c.FAnchors & AnchorBit(horizontal ? akRight : akBottom));
    }
    int FarExtent(TControl& c, bool horizontal)
    {
        const TControl::TLayoutProps& base = Base(c);
        return horizontal ? FClientWidth - (base.BaseParentSize.X - base.Base.Right)
                          : FClientHeight - (base.BaseParentSize.Y - base.Base.Bottom);
    }

    // ---- Child layouts (the LCL) ----

    // The share of Extra that the I-th of N parts takes: as much as each, rounded up, and
    // the last what is left.
    static int Share(int extra, int i, int n)
    {
        const int each = extra >= 0 ? (extra + n - 1) / n : -((-extra + n - 1) / n);
        if (i < n - 1) return each;
        return extra - each * (n - 1);
    }

    // The children in ControlsPerLine columns a line (one when 0), lines from left to right
    // or top to bottom, which grow and shrink with the parent from where its file put them:
    // each column (row) by the same (crsHomogenousChildResize, crsSameSize), in proportion
    // to its size (crsScaleChilds), only the spaces between them (crsHomogenousSpaceResize),
    // or not at all (crsAnchorAligning).
    void PlaceTable(const std::vector<TControl*>& children)
    {
        const TChildSizing sizing = FParent.ChildSizing();
        const int perLine = std::max(1, sizing.ControlsPerLine);
        const bool rows = sizing.Layout == TControlChildrenLayout::cclLeftToRightThenTopToBottom;
        struct TCell {
            TControl* Control;
            int Column, Row;
        };
        std::vector<TCell> cells;
        int columns = 0, lines = 0;
        for (TControl* c : children) {
            if (!InTable(*c)) continue;
            const int i = int(cells.size());
            TCell cell{c, rows ? i % perLine : i / perLine, rows ? i / perLine : i % perLine};
            columns = std::max(columns, cell.Column + 1);
            lines = std::max(lines, cell.Row + 1);
            cells.push_back(cell);
        }
        if (cells.empty()) return;
        const TPoint baseSize = Base(*cells[0].Control).BaseParentSize;
        // Each column's and row's size where the file put them, and how much each grows.
        auto grow = [&](bool horizontal, int count) {
            const int delta = (horizontal ? FClientWidth - baseSize.X : FClientHeight - baseSize.Y);
            const TChildControlResizeStyle style = horizontal ? (delta >= 0 ? sizing.EnlargeHorizontal : sizing.ShrinkHorizontal)
                                                              : (delta >= 0 ? sizing.EnlargeVertical : sizing.ShrinkVertical);
            std::vector<int> size(size_t(count), 0), shift(size_t(count), 0), more(size_t(count), 0);
            for (const TCell& cell : cells) {
                const TRect& b = Base(*cell.Control).Base;
                int& s = size[size_t(horizontal ? cell.Column : cell.Row)];
                s = std::max(s, horizontal ? b.Width() : b.Height());
            }
            int total = 0, moved = 0;
            for (int v : size) total += v;
            for (int k = 0; k < count; ++k) {
                switch (style) {
                case TChildControlResizeStyle::crsAnchorAligning: break;
                case TChildControlResizeStyle::crsHomogenousSpaceResize: moved += Share(delta, k, count + 1); break;
                case TChildControlResizeStyle::crsScaleChilds:
                    more[size_t(k)] = total > 0 ? int(int64_t(delta) * size[size_t(k)] / total) : Share(delta, k, count);
                    break;
                default: more[size_t(k)] = Share(delta, k, count); break;
                }
                shift[size_t(k)] = moved;
                moved += more[size_t(k)];
            }
            return std::pair{shift, more};
        };
        const auto [shiftX, moreX] = grow(true, columns);
        const auto [shiftY, moreY] = grow(false, lines);
        for (const TCell& cell : cells) {
            const TRect& b = Base(*cell.Control).Base;
            const size_t x = size_t(cell.Column), y = size_t(cell.Row);
            cell.Control->Place(b.Left + shiftX[x], b.Top + shiftY[y], b.Width() + moreX[x], b.Height() + moreY[y]);
        }
    }

    // ---- Anchored children ----

    void PlaceFree(const std::vector<TControl*>& children)
    {
        for (TControl* c : children)
            if (!c->IsAligned() && Anchored(*c)) {
                Resolve(*c, true);
                Resolve(*c, false);
            }
    }

    // Places one axis of C after the siblings its sides on that axis follow; a circle of
    // them leaves the sides that close it as they are. The axes don't depend on each other.
    void Resolve(TControl& c, bool horizontal)
    {
        const int shift = horizontal ? 0 : 2;
        uint8_t& state = FState[&c];
        if (state >> shift & 3) return;
        state |= uint8_t(1 << shift);
        TRect r = c.BoundsRect();
        if (horizontal) Axis(c, true, r.Left, r.Right);
        else Axis(c, false, r.Top, r.Bottom);
        c.Place(r.Left, r.Top, r.Width(), r.Height());
        FState[&c] = uint8_t((FState[&c] & ~(3 << shift)) | 2 << shift);
    }

    // The sibling or parent a side of C follows, once placed on that axis; nullptr when none.
    const TControl* SideReference(TControl& c, TAnchorKind kind)
    {
        if (!FRules.HasAnchorSides()) return nullptr;
        TControl* other = c.AnchorSideControl(kind);
        if (!Reference(other) || other == &c) return nullptr;
        if (other != &FParent) {
            const bool horizontal = kind == akLeft || kind == akRight;
            const int shift = horizontal ? 0 : 2;
            auto it = FState.find(other);
            if (it != FState.end() && (it->second >> shift & 3) & 1) {
                it->second |= uint8_t(3 << shift);  // a circle, which it closes
                return nullptr;
            }
            if (!other->IsAligned()) Resolve(*other, horizontal);
        }
        return other;
    }

    // Whether C, being placed on that axis, turned out to be in a circle of sides.
    bool InCircle(const TControl& c, bool horizontal) const
    {
        auto it = FState.find(&c);
        return it != FState.end() && (it->second >> (horizontal ? 0 : 2) & 3) == 3;
    }

    // Where the near (left, top) side of C goes when it follows Other's side Side.
    int NearEdge(const TControl& c, const TControl& other, TAnchorSideReference side, bool horizontal, int size) const
    {
        const TSpacing own = FRules.OwnSpace(c);
        const int ownSpace = horizontal ? own.Left : own.Top;
        if (&other == &FParent) {
            const int extent = horizontal ? FClientWidth : FClientHeight;
            if (side == TAnchorSideReference::asrCenter) return extent / 2 - size / 2;
            const int edge = Combine(horizontal ? FEdge.Left : FEdge.Top, ownSpace);
            return side == TAnchorSideReference::asrTop ? edge : extent + edge;
        }
        const int start = horizontal ? other.FLeft : other.FTop, length = horizontal ? other.FWidth : other.FHeight;
        if (side == TAnchorSideReference::asrCenter) return start + length / 2 - size / 2;
        if (side == TAnchorSideReference::asrTop) return start + ownSpace;
        const TSpacing theirs = FRules.OwnSpace(other);
        return start + length + std::max({ownSpace, horizontal ? theirs.Right : theirs.Bottom, horizontal ? FSibling.X : FSibling.Y});
    }

    // Where the far (right, bottom) side of C goes when it follows Other's side Side.
    int FarEdge(const TControl& c, const TControl& other, TAnchorSideReference side, bool horizontal, int size) const
    {
        const TSpacing own = FRules.OwnSpace(c);
        const int ownSpace = horizontal ? own.Right : own.Bottom;
        if (&other == &FParent) {
            const int extent = horizontal ? FClientWidth : FClientHeight;
            if (side == TAnchorSideReference::asrCenter) return extent / 2 - size / 2 + size;
            const int edge = Combine(horizontal ? FEdge.Right : FEdge.Bottom, ownSpace);
            return side == TAnchorSideReference::asrBottom ? extent - edge : -edge;
        }
        const int start = horizontal ? other.FLeft : other.FTop, length = horizontal ? other.FWidth : other.FHeight;
        if (side == TAnchorSideReference::asrCenter) return start + length / 2 - size / 2 + size;
        if (side == TAnchorSideReference::asrBottom) return start + length - ownSpace;
        const TSpacing theirs = FRules.OwnSpace(other);
        return start - std::max({ownSpace, horizontal ? theirs.Left : theirs.Top, horizontal ? FSibling.X : FSibling.Y});
    }

    // One axis of an anchored child: Near and Far are its sides, which the anchors move.
    void Axis(TControl& c, bool horizontal, int& near, int& far)
    {
        const TAnchorKind nearKind = horizontal ? akLeft : akTop, farKind = horizontal ? akRight : akBottom;
        const bool toNear = c.FAnchors & AnchorBit(nearKind), toFar = c.FAnchors & AnchorBit(farKind);
        const int size = far - near;
        const int extent = horizontal ? FClientWidth : FClientHeight;
        if (!toNear && !toFar) {
            // Its centre stays where it was in proportion to the parent's size.
            if (!c.KeepsBase()) return;
            const TControl::TLayoutProps& base = Base(c);
            const int baseStart = horizontal ? base.Base.Left : base.Base.Top;
            const int baseSize = horizontal ? base.Base.Width() : base.Base.Height();
            const int baseExtent = horizontal ? base.BaseParentSize.X : base.BaseParentSize.Y;
            if (baseExtent <= 0) return;
            near = int((int64_t(baseStart) * 2 + baseSize) * extent / (int64_t(baseExtent) * 2)) - size / 2;
            far = near + size;
            return;
        }
        const TControl* nearOther = toNear ? SideReference(c, nearKind) : nullptr;
        const TControl* farOther = toFar ? SideReference(c, farKind) : nullptr;
        if (InCircle(c, horizontal)) nearOther = farOther = nullptr;
        if (nearOther && c.AnchorSideReference(nearKind) == TAnchorSideReference::asrCenter) {
            near = NearEdge(c, *nearOther, TAnchorSideReference::asrCenter, horizontal, size);
            far = near + size;
            return;
        }
        int newNear = near, newFar = far;
        if (toNear && nearOther) newNear = NearEdge(c, *nearOther, c.AnchorSideReference(nearKind), horizontal, size);
        else if (toNear && c.KeepsBase()) newNear = horizontal ? Base(c).Base.Left : Base(c).Base.Top;
        if (toFar && farOther) {
            newFar = FarEdge(c, *farOther, c.AnchorSideReference(farKind), horizontal, size);
        } else if (toFar) {
            const TControl::TLayoutProps& base = Base(c);
            newFar = horizontal ? extent - (base.BaseParentSize.X - base.Base.Right) : extent - (base.BaseParentSize.Y - base.Base.Bottom);
        }
        if (toNear && toFar) {
            near = newNear;
            far = std::max(newNear, newFar);
        } else if (toNear) {
            near = newNear;
            far = near + size;
        } else {
            far = newFar;
            near = far - size;
        }
    }

    const TLayoutRules& FRules;
    TWinControl& FParent;
    const TContainer FKind;
    const TControl* FMoved;
    TRect FMovedBounds;
    const bool FOverlap;
    const TPoint FSibling;
    const TSpacing FEdge;
    int FClientWidth = 0, FClientHeight = 0;
    TRect FArea;
    TSpacing FPending;
    bool FTable = false;  // the parent lays its children out in a table
    std::unordered_map<const TControl*, uint8_t> FState;  // of each axis, 2 bits: 1 being placed, 3 in a circle, 2 placed
};

TRect TLayoutRules::ClientArea(const TWinControl& Control) const
{
    return ClientAreaOf(Control, ContainerOf(Control));
}

void TLayoutRules::Arrange(TWinControl& Parent, const TControl* Moved, const TRect& MovedBounds) const
{
    TLayoutEngine(*this, Parent, Moved, MovedBounds).Run();
}

TPoint TLayoutRules::FilledClientSize(const TWinControl& Parent) const
{
    TPoint size{-1, -1};
    const TRect client = ClientArea(Parent);
    const TRect area = AlignArea(Parent);
    const int right = client.Width() - area.Right, bottom = client.Height() - area.Bottom;  // padding and frames
    for (int i = 0; i < Parent.ControlCount(); ++i) {
        const TControl& c = *Parent.Controls(i);
        const TAlign align = c.Align();
        if (!c.IsAligned() || !(c.Visible() || c.IsDesigning())) continue;
        const TSpacing own = OwnSpace(c);
        if (align != TAlign::alLeft) size.X = std::max(size.X, c.Left() + c.Width() + own.Right + right);
        if (align != TAlign::alTop) size.Y = std::max(size.Y, c.Top() + c.Height() + own.Bottom + bottom);
    }
    return size;
}

TPoint TLayoutRules::HoldingSize(const TWinControl& Container) const
{
    const TRect client = ClientArea(Container);
    const TSpacing edge = EdgeSpace(Container);
    TPoint filled{0, 0};
    for (int i = 0; i < Container.ControlCount(); ++i) {
        const TControl& c = *Container.Controls(i);
        if (!(c.Visible() || c.IsDesigning())) continue;
        TPoint size{c.Width(), c.Height()};
        if (auto* holder = IsA<TWinControl>(c); holder && !(holder->WidthRead() && holder->HeightRead()) && holder->ControlCount() > 0) {
            const TPoint held = HoldingSize(*holder);
            if (!holder->WidthRead()) size.X = held.X;
            if (!holder->HeightRead()) size.Y = held.Y;
        }
        const TSpacing own = OwnSpace(c);
        filled.X = std::max(filled.X, c.Left() + size.X + Combine(edge.Right, own.Right));
        filled.Y = std::max(filled.Y, c.Top() + size.Y + Combine(edge.Bottom, own.Bottom));
    }
    return {filled.X + Container.Width() - client.Width(), filled.Y + Container.Height() - client.Height()};
}

TRect TLayoutRules::AutoSizeBounds(const TControl& Control) const
{
    TCanvas measure;
    measure.Font()->Assign(Control.Font());
    const int line = measure.TextHeight(u"Ag");
    const String caption = ShownCaption(Control.Caption());
    // An empty caption measures as a space, as the platforms measure it.
    const int captionWidth = measure.TextWidth(caption.empty() ? String(u" ") : caption);
    TPoint size{Control.Width(), Control.Height()};
    if (auto* label = IsA<TLabel>(Control)) {
        std::vector<String> lines = CaptionLines(measure, caption.empty() ? String(u" ") : caption, label->WordWrap(), Control.Width());
        if (!label->WordWrap()) {
            size.X = 0;
            for (const String& l : lines) size.X = std::max(size.X, measure.TextWidth(l));
        }
        size.Y = line * int(lines.size());
    } else if (IsA<TEdit>(Control)) {
        size.Y = line + 8;
    } else if (IsA<TCheckBox>(Control) || IsA<TRadioButton>(Control)) {
        size = {captionWidth + 20, std::max(17, line + 4)};
    } else if (IsA<TButton>(Control)) {
        size = {captionWidth + 16, line + 10};
    } else if (auto* container = IsA<TWinControl>(Control); container && container->ControlCount() > 0) {
        size = HoldingSize(*container);
    }
    const TSizeLimits limits = Control.Constraints();
    size = {limits.Width(size.X), limits.Height(size.Y)};
    TRect r = Control.BoundsRect();
    const TAnchors anchors = Control.Anchors();
    const bool keepRight = HasAnchorSides() ? (anchors & AnchorBit(akRight)) && !(anchors & AnchorBit(akLeft))
                                            : IsA<TLabel>(Control) && static_cast<const TLabel&>(Control).Alignment() == TAlignment::taRightJustify;
    const bool keepBottom = HasAnchorSides() && (anchors & AnchorBit(akBottom)) && !(anchors & AnchorBit(akTop));
    const int left = keepRight ? r.Right - size.X : r.Left, top = keepBottom ? r.Bottom - size.Y : r.Top;
    return Rect(left, top, left + size.X, top + size.Y);
}

int TLayoutRules::Combine(int Pending, int Own) const
{
    return SpacesOverlap() ? std::max(Pending, Own) : Pending + Own;
}

TRect TLayoutRules::AlignArea(const TWinControl& Control) const
{
    return AlignAreaOf(Control, ContainerOf(Control));
}

const TLayoutRules& VclLayout()
{
    static const TVclLayout rules;
    return rules;
}

const TLayoutRules& LclLayout()
{
    static const TLclLayout rules;
    return rules;
}

const TLayoutRules& LayoutRulesForFile(std::string_view FileName)
{
    auto dot = FileName.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : FileName.substr(dot);
    bool lfm = ext.size() == 4 && (ext[1] | 0x20) == 'l' && (ext[2] | 0x20) == 'f' && (ext[3] | 0x20) == 'm';
    return lfm ? LclLayout() : VclLayout();
}
