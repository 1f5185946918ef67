// The design surface: the form as it will look (see FormPainter), and the mouse and keys
// of a form designer on it. A click selects a component (Ctrl or Shift: adds or removes
// it), a drag on the form draws a rubber band that selects what it touches, a drag on a
// component moves the selection, a drag on a grip of a single selected component resizes
// it (an aligned control only in its size away from the edge it lies on: its parent places
// it), a drag on the form frame's right or bottom edge or its corner grip sizes the form;
// the arrow keys move the selection by a pixel, with Shift they resize it. With a
// class picked from the palette, a click makes a component of it there.
#pragma once

#include "designer/FormPainter.h"
#include "designide/DesignEditors.h"
#include "OpenForm.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <vector>

class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(QWidget* parent = nullptr);

    // The form to show and change (every change a step of its history); nullptr for none.
    void SetForm(TOpenForm* form);
    // Draws every component afresh from its properties.
    void Refresh();
    // Shows what a change of the form touched: draws again where the components it names
    // were and are now, or everything when it changed more.
    void FormChanged(const TFormChange& change);
    // Marks where Components were drawn and where they are now, to be drawn again before
    // the surface is next painted or asked what it shows.
    void Invalidate(const std::vector<TComponent*>& components);
    void SetSelection(const TDesignerSelections& selection);
    // What the surface marks with grips.
    const TDesignerSelections& Selection() const { return FSelection; }

    // Where a component is drawn, whole; an empty rectangle for one that isn't.
    QRect ComponentRect(const TComponent* component) const;
    // The topmost component shown at the point (the form on its frame), or nullptr.
    TComponent* ComponentAt(QPoint point) const;
    // The surface's pixels where the component is drawn.
    QImage ComponentImage(const TComponent* component) const;
    // Where the form's client area begins: the form's Left and Top count from here.
    QPoint ClientOrigin() const;
    // The innermost container at the point (AsContainer), and the point in its coordinates;
    // nullptr when there is none.
    TWinControl* ContainerAt(QPoint point, TPoint& local) const;
    const QImage& Image() const
    {
        Flush();
        return FImage;
    }

    // Whether a drag puts a control's edges on the grid, and whether it puts them on its
    // neighbours' and its parent's edges and centres where they come near, showing a guide
    // line there (Alt held: neither).
    void SetSnapToGrid(bool snap) { FSnapToGrid = snap; }
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGuides(bool snap) { FSnapToGuides = snap; }
    bool SnapToGuides() const { return FSnapToGuides; }
    // The guide lines the drag under way shows, on the surface.
    const std::vector<QLine>& Guides() const { return FGuides; }

    // The class that the next click on the surface makes a component of (nullptr: none).
    void SetPendingClass(TClass cls);
    TClass PendingClass() const { return FPendingClass; }

    QSize sizeHint() const override;

signals:
    // A click: select Component alone, or add or remove it (Ctrl or Shift held).
    void ComponentClicked(TComponent* component, bool toggle);
    // A rubber band drawn over these components (with Ctrl or Shift: to add to the selection).
    void ComponentsSelected(const TDesignerSelections& components, bool add);
    // A double-click: run the component's editor.
    void ComponentDoubleClicked(TComponent* component);
    void PendingClassChanged(TClass cls);
    // Escape with nothing to cancel: select what holds the selection.
    void ParentWanted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class TDrag { None, Pending, Move, Size, SizeForm, Band };
    // The components a move or a resize acts on: selected, with a place of their own on
    // the form, and not inside another one of them.
    std::vector<TComponent*> MovableSelection() const;
    // Which of the eight grips of the one selected component is at the point: 0 … 7
    // clockwise from the top-left corner, −1 for none or for one that doesn't size it (an
    // aligned control sizes by the middle of its free edge alone).
    int GripAt(QPoint point) const;
    std::vector<QRect> Grips(const QRect& rect) const;
    // Which edges of the form's frame a drag from the point moves: 1 the right, 2 the
    // bottom, 3 both (the corner's grip); 0 for none.
    int FormEdgesAt(QPoint point) const;
    QRect FormGrip() const;
    // The cursor over the point: a resize cursor over a grip or the form frame's edges
    // (as a drag from there would size), a cross with a class picked, else the arrow.
    Qt::CursorShape CursorAt(QPoint point) const;
    void UpdateCursor(QPoint point);
    // Modifiers: Alt holds snapping off.
    void ApplyDrag(QPoint delta, Qt::KeyboardModifiers modifiers);
    // The move of a drag as snapping (when Snap) makes it, the guides it shows noted.
    QPoint Snapped(QPoint delta, bool snap);
    // A grid point near Value (a coordinate in a parent).
    static int OnGrid(int value);
    void SizeForm(QPoint delta);
    void Place(QPoint point);
    // "Move Button1", "Size 3 components": the step a change of Components makes.
    static String StepName(const String& verb, const std::vector<TComponent*>& components);

    // Draws what Invalidate marked.
    void Flush() const;
    // Where Component is on the picture as its properties say now; empty when not known.
    QRect CurrentRect(TComponent* component) const;

    TOpenForm* FForm = nullptr;
    TComponent* FRoot = nullptr;
    // The picture is drawn again where it is out of date when it is next looked at.
    mutable TFormPicture FPicture;
    mutable QImage FImage;
    mutable QRect FDirty;
    TDesignerSelections FSelection;
    TClass FPendingClass = nullptr;

    TDrag FDrag = TDrag::None;
    QPoint FPress, FPoint;
    bool FToggle = false;
    int FGrip = -1;
    int FFormEdges = 0;
    // A drag on the form's frame: the sides it sets (as FFormEdges; also those shown as large
    // as what the form holds), the form's Width and Height when it began, and the client
    // size it sizes from.
    int FFormSides = 0;
    QSize FStartFormSize;
    QSize FDragFormSize;
    std::map<TComponent*, TRect> FStartBounds;  // in the components' own (parent) coordinates
    TComponent* FPressed = nullptr;  // the one the drag began on, which snaps for all
    bool FSnapToGrid = true;
    bool FSnapToGuides = true;
    std::vector<QLine> FGuides;
};

// A component's place in the coordinates its Left and Top are given in (an icon's: its
// designer position and the icon's size); false for one without a place of its own (the
// form, non-visual components that keep no position).
bool ComponentBounds(const TComponent* component, TRect& bounds);
void SetComponentBounds(TComponent* component, const TRect& bounds);
// The size of what Container shows of its children (a form's client area); 0 where it gives
// none.
TPoint ClientArea(const TComponent* container);
// The control that holds what is placed on Component (from the palette, or pasted): the
// form, a panel, group box, scroll box or tab sheet itself, a page control's active page;
// nullptr for others.
TWinControl* AsContainer(TComponent* component, TComponent* root);
