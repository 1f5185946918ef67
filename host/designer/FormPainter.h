// The form as the design surface shows it, drawn on our canvas without a window: its
// frame (border and title bar with the caption) around its client area, every control of
// the form file at its place inside its parent and clipped to it, the components that their
// package places and draws (its design adapters), and the non-visual components as small
// icons with their names at their designer position (Left and Top in the file).
#pragma once

#include "designide/DesignIntf.h"
#include "FormDocument.h"

#include <memory>
#include <vector>

// The space around the frame, the side of a non-visual component's icon, and the step of the
// grid on the client area.
constexpr int FormMargin = 8, ComponentIconSize = 28, GridStep = 8;

// A place that a form file gives (Left, Top, Width, Height: any 32-bit numbers), each side
// kept within ±2^20 pixels, so that sums of such places and offsets cannot overflow.
TRect FilePlace(int64_t left, int64_t top, int64_t width, int64_t height);

// One component on the picture, in picture pixels.
struct TFormPlace {
    TComponent* Component;
    TRect Bounds;  // where it is, whole
    TRect Shown;   // the part of it that its parents let show (empty when none)
};

struct TFormPicture {
    std::unique_ptr<TBitmap> Raster;
    TRect Frame;         // the form's window, frame included
    TRect Client;        // its client area, where Left and Top count from
    // Whether the client area's width (height) is the form's own, not what it holds.
    bool OwnWidth = false, OwnHeight = false;
    std::vector<TFormPlace> Places;  // in drawing order: a later one lies on top

    // nullptr when the component is not on the picture.
    const TFormPlace* PlaceOf(const TComponent* component) const;
};

// Draws Root and its components: a form's client area at its ClientWidth × ClientHeight
// inside the frame of its BorderStyle (vcl/Forms.h: FormFrame). Document (may be null) tells
// which sizes the file gives: a side that the file gives no size of, and that keeps the size
// the form was read with, is as large as what the form holds.
TFormPicture PaintForm(TComponent* Root, const TFormDocument* Document);
// Draws again what lies in Area (picture pixels) of a picture that PaintForm made, and finds
// every place again; all of it when the form's frame has changed its size.
void RepaintForm(TFormPicture& Picture, TComponent* Root, const TFormDocument* Document, const TRect& Area);

// A square of Side pixels with the face of the icons of Class's components: what the
// palette shows of a class.
std::unique_ptr<TBitmap> ClassIcon(TClass Class, int Side);

// The designer position (Left, Top) of a non-visual component of the platform, or that a
// component of another library keeps; false for one without. Setting it changes the
// component's position, or the kept values, so that the file gets them.
bool KeptPosition(const TComponent* Component, TPoint& At);
void SetKeptPosition(TComponent* Component, TPoint At);

// The place that a package's design adapter gives a component that is no control (a
// planner's); false for one without.
bool AdapterBounds(const TComponent* Component, TRect& Bounds);

// Components that a form designer shows as icons: those that are neither controls nor
// placed by their package, placed on the form itself (not items of a menu or an action list).
bool IsNonVisual(const TComponent* Component, const TComponent* Root);
