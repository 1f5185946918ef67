// How a platform lays out the controls inside a control: where its client area lies, the
// order and spacing of aligned controls, what anchors keep when the parent is resized, the
// LCL's anchor sides and child layouts, size constraints and autosizing. The two platforms
// differ in all of these, so each has its rules here, in one place, and a form holds the
// rules of the platform its file was written for (.dfm: the VCL's, .lfm: the LCL's); every
// control on the form is laid out by them.
#pragma once

#include "rtl/TypInfo.h"
#include "rtl/Types.h"

#include <cstdint>
#include <string_view>

class TControl;
class TWinControl;
enum class TContainer : uint8_t;

// Space on each side: margins round a control, padding inside a container.
struct TSpacing {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const TSpacing&, const TSpacing&) = default;
};

// The smallest and largest size a control may take; 0 leaves a bound unconstrained.
struct TSizeLimits {
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    friend bool operator==(const TSizeLimits&, const TSizeLimits&) = default;
    // Width (Height) within the limits: a maximum below the minimum gives way to it.
    int Width(int Value) const;
    int Height(int Value) const;
};

// Which side of the other control an anchor side follows: for a left or right side asrTop
// is the other's left side and asrBottom its right side; asrCenter centres the control on
// the other one.
QEV_ENUM(TAnchorSideReference, uint8_t, asrTop, asrBottom, asrCenter)

// The LCL's space round a control: each side's own plus Around on every side. InnerBorder
// is space inside a control that draws a frame, and the cell alignments place a control in
// the cell a child layout gives it.
QEV_ENUM(TControlCellAlign, uint8_t, ccaFill, ccaLeftTop, ccaRightBottom, ccaCenter)
struct TBorderSpacing {
    int Left = 0, Top = 0, Right = 0, Bottom = 0, Around = 0, InnerBorder = 0;
    TControlCellAlign CellAlignHorizontal = TControlCellAlign::ccaFill;
    TControlCellAlign CellAlignVertical = TControlCellAlign::ccaFill;
    friend bool operator==(const TBorderSpacing&, const TBorderSpacing&) = default;
};

// The LCL's rules for a container's children: the least space between them and the
// container's edges and between siblings; and, for a Layout other than cclNone, a table of
// ControlsPerLine controls a line whose columns and rows grow and shrink with the container
// as the four styles say.
QEV_ENUM(TChildControlResizeStyle, uint8_t, crsAnchorAligning, crsScaleChilds, crsHomogenousChildResize,
         crsHomogenousSpaceResize, crsSameSize)
QEV_ENUM(TControlChildrenLayout, uint8_t, cclNone, cclLeftToRightThenTopToBottom, cclTopToBottomThenLeftToRight)
struct TChildSizing {
    int LeftRightSpacing = 0, TopBottomSpacing = 0, HorizontalSpacing = 0, VerticalSpacing = 0;
    TChildControlResizeStyle EnlargeHorizontal = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle EnlargeVertical = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle ShrinkHorizontal = TChildControlResizeStyle::crsAnchorAligning;
    TChildControlResizeStyle ShrinkVertical = TChildControlResizeStyle::crsAnchorAligning;
    TControlChildrenLayout Layout = TControlChildrenLayout::cclNone;
    int ControlsPerLine = 0;
    friend bool operator==(const TChildSizing&, const TChildSizing&) = default;
};

// A platform's layout. Coordinates of a control's children are relative to its client
// area's top-left corner, which ClientArea gives in the control's own coordinates.
class TLayoutRules {
public:
    // Where Control's client area lies, in Control's coordinates.
    TRect ClientArea(const TWinControl& Control) const;
    // Whether a form's Width and Height are its client size, the window's frame lying
    // outside them (the LCL), or its outer size (the VCL).
    virtual bool FormSizeIsClientSize() const = 0;
    // Whether the platform has the LCL's anchor sides, border spacing and child layouts.
    virtual bool HasAnchorSides() const = 0;
    // The platform these are the rules of, whose properties a form laid out by them offers.
    virtual TFormPlatform Platform() const = 0;
    // Where a page control's pages go, in its client area's coordinates.
    virtual TRect PageArea(const TWinControl& PageControl) const = 0;

    // Places the children of Parent that its layout places: the aligned ones, in the
    // platform's order and with its spacing, then those anchored to the parent or to
    // siblings. Moved, when not null, is a child asked to take MovedBounds: its place among
    // the aligned children follows them.
    void Arrange(TWinControl& Parent, const TControl* Moved, const TRect& MovedBounds) const;
    // The bounds a control of AutoSize takes when what it shows changes: a label its
    // caption's size, an edit a line of its font and its border, a check box, radio button
    // or button its caption beside its box or inside its margins, a container what its
    // children fill. The side it keeps is the one it is anchored to (a right-justified label
    // of the VCL keeps its right side).
    TRect AutoSizeBounds(const TControl& Control) const;
    // The client size that Parent's aligned children fill where they are now (as the file
    // that was read put them): how far those aligned to the far edges or over the rest
    // reach, with their space and Parent's padding. −1 on an axis that none of them tells.
    TPoint FilledClientSize(const TWinControl& Parent) const;
    // The size Container takes to hold its children where they are, with their space, its
    // own and its frame. A child whose file gave it no width or height (its ancestor's file
    // would) and holds children of its own counts as wide or high as it takes to hold them.
    TPoint HoldingSize(const TWinControl& Container) const;

protected:
    ~TLayoutRules() = default;
    TRect AlignArea(const TWinControl& Control) const;
    // ClientArea, and the part of it (in its coordinates) that aligned children share, of a
    // control of Kind (the classes whose client areas are laid out in a way of their own).
    virtual TRect ClientAreaOf(const TWinControl& Control, TContainer Kind) const = 0;
    virtual TRect AlignAreaOf(const TWinControl& Control, TContainer Kind) const = 0;
    // The space a control keeps round itself when it is placed beside an edge or a sibling.
    virtual TSpacing OwnSpace(const TControl& Control) const = 0;
    // The least space between children and the edges of Parent's area, and between two
    // siblings (horizontally, vertically); whether two spaces that meet overlap (the larger
    // counts) or add up.
    virtual TSpacing EdgeSpace(const TWinControl& Parent) const = 0;
    virtual TPoint SiblingSpace(const TWinControl& Parent) const = 0;
    virtual bool SpacesOverlap() const = 0;
    // Two spaces that meet as the platform takes them.
    int Combine(int Pending, int Own) const;
    // Of two aligned children at the same place, whether the later in the file goes nearer
    // the edge; Near is true for the top and left edges.
    virtual bool LaterFirstOnTies(bool Near) const = 0;
    // Whether a label of AutoSize over the rest of its parent (alClient) keeps its text's
    // size at the rest's top-left corner (the VCL) or fills the rest (the LCL).
    virtual bool AutoSizeOverAlign() const = 0;

    friend class TLayoutEngine;
};

const TLayoutRules& VclLayout();
const TLayoutRules& LclLayout();
// The rules of the platform a form file is for, by its name: the LCL's for .lfm, else the VCL's.
const TLayoutRules& LayoutRulesForFile(std::string_view FileName);
