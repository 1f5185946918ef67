#include "designer/DesignSurface.h"

#include "designer/ErrorReport.h"
#include "designer/QtBridge.h"
#include "vcl/ComCtrls.h"
#include "vcl/ControlDrawing.h"
#include "vcl/Containers.h"
#include "vcl/Forms.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace {

constexpr int GripSize = 6;
constexpr int DragThreshold = 3;  // pixels the mouse travels before a press becomes a drag
constexpr int GuideReach = 4;     // how near an edge comes to another's before it snaps to it

// Goes through width and height because a TRect's right and bottom lie just outside it while a
// QRect's lie inside: Left 10 and Right 30 give a width of 20, and right() then answers 29.
QRect ToQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

bool Contains(const TDesignerSelections& selection, const TPersistent* object)
{
    return std::find(selection.begin(), selection.end(), object) != selection.end();
}

// Whether the grip (0 … 7 clockwise from the top-left corner) sizes the component. An
// aligned control's parent gives it all of its bounds but its size away from the edge it
// lies on, so that only the middle of its free edge sizes it (an alTop control's bottom
// edge: its height), and nothing sizes an alClient one.
bool GripSizes(const TComponent* component, int grip)
{
    auto* control = dynamic_cast<const TControl*>(component);
    // Components that aren't controls and controls without alignment may be sized by all eight
    // grips.
    if (!control || !control->IsAligned()) return true;
    switch (control->Align()) {
    case TAlign::alTop: return grip == 5;
    case TAlign::alBottom: return grip == 1;
    case TAlign::alLeft: return grip == 3;
    case TAlign::alRight: return grip == 7;
    default: return false;
    }
}

}  // namespace

TPoint ClientArea(const TComponent* container)
{
    if (auto* form = dynamic_cast<const TCustomForm*>(container)) return {form->ClientWidth(), form->ClientHeight()};
    if (auto* control = dynamic_cast<const TControl*>(container)) return {control->Width(), control->Height()};
    return {0, 0};
}

// The control that a new child would get as its parent when dropped on this component, or nullptr
// when it takes none. A page control passes the child on to its active page, and the root counts
// whatever its class, provided that it is a TWinControl.
TWinControl* AsContainer(TComponent* component, TComponent* root)
{
    if (component == root) return Is<TWinControl>(component);
    if (auto* pages = Is<TPageControl>(component)) return pages->ActivePage();
    if (Is<TPanel>(component) || Is<TGroupBox>(component) || Is<TScrollBox>(component) || Is<TTabSheet>(component))
        return static_cast<TWinControl*>(component);
    return nullptr;
}

bool ComponentBounds(const TComponent* component, TRect& bounds)
{
    if (auto* control = dynamic_cast<const TControl*>(component)) {
        if (Is<TCustomForm>(const_cast<TControl*>(control)) && !control->Parent()) return false;
        bounds = FilePlace(control->Left(), control->Top(), control->Width(), control->Height());
        return true;
    }
    if (TRect given; AdapterBounds(component, given)) {
        bounds = FilePlace(given.Left, given.Top, given.Width(), given.Height());
        return true;
    }
    TPoint at;
    if (!KeptPosition(component, at)) return false;
    bounds = Rect(at.X, at.Y, at.X + ComponentIconSize, at.Y + ComponentIconSize);
    return true;
}

void SetComponentBounds(TComponent* component, const TRect& bounds)
{
    if (auto* control = Is<TControl>(component)) {
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    } else if (TRect given; AdapterBounds(component, given)) {
        FindDesignAdapter(component)->SetBounds(component, bounds);
    } else {
        SetKeptPosition(component, {bounds.Left, bounds.Top});
    }
}

TDesignSurface::TDesignSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DesignSurface"));
    // Without a focus policy the arrow keys and Escape would not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setMouseTracking(true);  // the cursor follows what a drag from under it would do
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clAppWorkSpace));
    setPalette(palette);
}

void TDesignSurface::SetForm(TOpenForm* form)
{
    // A drag of this surface's that hasn't ended goes back.
    if (FForm && FForm->Changing() && FDrag != TDrag::None && FDrag != TDrag::Band) FForm->CancelChange();
    FForm = form && form->IsOpen() ? form : nullptr;
    FRoot = FForm ? FForm->Root() : nullptr;
    FSelection.clear();
    FDrag = TDrag::None;
    FStartBounds.clear();
    Refresh();
}

// A repaint of the widget is enough here: the grips are drawn over the finished picture in
// paintEvent and aren't part of it.
void TDesignSurface::SetSelection(const TDesignerSelections& selection)
{
    FSelection = selection;
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    update();
}

void TDesignSurface::SetPendingClass(TClass cls)
{
    // Ends the round trip with the palette, which answers a null class by clearing its selection
    // and so calls here again with null. For this to work, the new class has to be stored before
    // the signal goes out.
    if (cls == FPendingClass) return;
    FPendingClass = cls;
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    emit PendingClassChanged(cls);
}

void TDesignSurface::Refresh()
{
    FDirty = QRect();
    if (FRoot) {
        FPicture = PaintForm(FRoot, FForm->Document());
        FImage = ToQImage(*FPicture.Raster);
    } else {
        FPicture = {};
        FImage = QImage();
    }
    updateGeometry();
    resize(sizeHint().expandedTo(QSize(1, 1)));
    update();
}

void TDesignSurface::FormChanged(const TFormChange& change)
{
    if (!FRoot || change.All || change.Structure || change.Components.empty()) return Refresh();
    Invalidate(change.Components);
}

QRect TDesignSurface::CurrentRect(TComponent* component) const
{
    if (auto* control = Is<TControl>(component)) {
        TPoint at = control->ClientToForm({0, 0});
        return QRect(ClientOrigin() + QPoint(at.X, at.Y), QSize(control->Width(), control->Height()));
    }
    TRect bounds;
    if (!ComponentBounds(component, bounds)) return QRect();
    QPoint at = ClientOrigin() + QPoint(bounds.Left, bounds.Top);
    if (auto* holder = Is<TControl>(component->GetParentComponent()); holder && holder != FRoot) {
        TPoint offset = holder->ClientToForm({0, 0});
        at += QPoint(offset.X, offset.Y);
    }
    return QRect(at, QSize(bounds.Width(), bounds.Height()));
}

void TDesignSurface::Invalidate(const std::vector<TComponent*>& components)
{
    if (std::find(components.begin(), components.end(), FRoot) != components.end()) return Refresh();
    // Their pixels on the picture are where they were last drawn, whether or not that is out
    // of date already: marking them draws nothing yet. One is looked for among the places,
    // several are found in one pass over them.
    std::unordered_map<const TComponent*, const TFormPlace*> drawn;
    if (components.size() > 1) {
        drawn.reserve(components.size());
        for (TComponent* component : components) drawn.emplace(component, nullptr);
        for (const TFormPlace& place : FPicture.Places)
            if (auto found = drawn.find(place.Component); found != drawn.end() && !found->second) found->second = &place;
    }
    QRect dirty;
    for (TComponent* component : components) {
        const TFormPlace* place = drawn.empty() ? FPicture.PlaceOf(component) : drawn[component];
        QRect was = place ? ToQRect(place->Bounds) : QRect(), now = CurrentRect(component);
        // An icon's name runs past its sides and below it; grips stand out of every rectangle.
        bool icon = !Is<TControl>(component);
        for (QRect r : {was, now}) {
            if (r.isEmpty()) continue;
            if (icon) r.adjust(-ComponentIconSize, 0, ComponentIconSize, 16);
            dirty |= r.adjusted(-GripSize, -GripSize, GripSize, GripSize);
        }
    }
    if (dirty.isEmpty()) return;
    FDirty |= dirty;
    update(dirty);
}

void TDesignSurface::Flush() const
{
    if (FDirty.isEmpty() || !FRoot) return;
    const TRect frame = FPicture.Frame;
    QRect dirty = std::exchange(FDirty, QRect());
    RepaintForm(FPicture, FRoot, FForm->Document(), Rect(dirty.left(), dirty.top(), dirty.right() + 1, dirty.bottom() + 1));
    const TRect& now = FPicture.Frame;
    if (now.Left == frame.Left && now.Top == frame.Top && now.Right == frame.Right && now.Bottom == frame.Bottom) {
        CopyToQImage(*FPicture.Raster, FImage, dirty);
        return;
    }
    // Another size of the form: drawn whole, at its new size.
    auto* self = const_cast<TDesignSurface*>(this);
    FImage = ToQImage(*FPicture.Raster);
    self->updateGeometry();
    self->resize(sizeHint().expandedTo(QSize(1, 1)));
    self->update();
}

QSize TDesignSurface::sizeHint() const
{
    return FImage.isNull() ? QSize(2 * FormMargin, 2 * FormMargin) : FImage.size();
}

QRect TDesignSurface::ComponentRect(const TComponent* component) const
{
    Flush();
    const TFormPlace* place = FPicture.PlaceOf(component);
    return place ? ToQRect(place->Bounds) : QRect();
}

QImage TDesignSurface::ComponentImage(const TComponent* component) const
{
    QRect r = ComponentRect(component);
    return r.isEmpty() ? QImage() : Image().copy(r);
}

// Where the form's client area begins in the picture. Subtracting it turns a point on the surface
// into a position on the form.
QPoint TDesignSurface::ClientOrigin() const
{
    return QPoint(FPicture.Client.Left, FPicture.Client.Top);
}

TWinControl* TDesignSurface::ContainerAt(QPoint point, TPoint& local) const
{
    Flush();
    for (auto it = FPicture.Places.rbegin(); it != FPicture.Places.rend(); ++it) {
        if (!ToQRect(it->Shown).contains(point)) continue;
        TWinControl* container = AsContainer(it->Component, FRoot);
        if (!container) continue;
        // Its children count from its client area, as its platform places that.
        QPoint origin = container == FRoot ? ClientOrigin()
                                           : ComponentRect(container).topLeft() +
                                                 QPoint(container->ClientOrigin().X, container->ClientOrigin().Y);
        local = {point.x() - origin.x(), point.y() - origin.y()};
        return container;
    }
    return nullptr;
}

TComponent* TDesignSurface::ComponentAt(QPoint point) const
{
    Flush();
    // The one drawn last is on top.
    for (auto it = FPicture.Places.rbegin(); it != FPicture.Places.rend(); ++it)
        if (ToQRect(it->Shown).contains(point)) return it->Component;
    return nullptr;
}

// The selected components that a drag or an arrow key changes. One with a selected ancestor, at
// whatever depth, is left out because it travels with that ancestor: with a panel and its button
// both selected, a drag of 10 pixels would otherwise carry the button 20 across the form.
std::vector<TComponent*> TDesignSurface::MovableSelection() const
{
    std::vector<TComponent*> movable;
    for (TPersistent* object : FSelection) {
        auto* component = Is<TComponent>(object);
        TRect bounds;
        if (!component || !ComponentBounds(component, bounds)) continue;
        bool inside = false;
        for (auto* c = Is<TControl>(component); c && c->Parent(); c = c->Parent())
            if (Contains(FSelection, c->Parent())) inside = true;
        if (!inside) movable.push_back(component);
    }
    return movable;
}

std::vector<QRect> TDesignSurface::Grips(const QRect& r) const
{
    // QRect's right() and bottom() are the last pixels inside, so 1 is added to get the true
    // edges: a rectangle at 10 with width 20 has its right grips centred on 30 and its middle ones
    // on 20. The grips' order, clockwise from the top-left corner, is relied on by GripSizes,
    // CursorAt and ApplyDrag.
    int l = r.left(), t = r.top(), rt = r.right() + 1, b = r.bottom() + 1, cx = (l + rt) / 2, cy = (t + b) / 2;
    std::vector<QRect> grips;
    for (QPoint p : {QPoint(l, t), QPoint(cx, t), QPoint(rt, t), QPoint(rt, cy), QPoint(rt, b), QPoint(cx, b), QPoint(l, b),
                     QPoint(l, cy)})
        grips.push_back(QRect(p - QPoint(GripSize / 2, GripSize / 2), QSize(GripSize, GripSize)));
    return grips;
}

// The grip under the point, or -1. Grips work for a selection of exactly one object that can be
// sized, and each takes presses one pixel beyond what is drawn. Where the grips of a tiny
// component overlap, the lowest number wins.
int TDesignSurface::GripAt(QPoint point) const
{
    std::vector<TComponent*> movable = MovableSelection();
    TPoint at;  // an icon keeps its size
    if (FSelection.size() != 1 || movable.size() != 1 || KeptPosition(movable[0], at)) return -1;
    std::vector<QRect> grips = Grips(ComponentRect(movable[0]));
    for (size_t i = 0; i < grips.size(); ++i)
        if (GripSizes(movable[0], int(i)) && grips[i].adjusted(-1, -1, 1, 1).contains(point)) return int(i);
    return -1;
}

// The square inside the frame's bottom-right corner, or a null rectangle when the root isn't a
// form or the picture has no frame.
QRect TDesignSurface::FormGrip() const
{
    const TRect& frame = FPicture.Frame;
    if (!Is<TCustomForm>(FRoot) || frame.Right <= frame.Left) return QRect();
    return QRect(QPoint(frame.Right - GripSize, frame.Bottom - GripSize), QSize(GripSize, GripSize));
}

// A bit mask: 1 for the right edge, 2 for the bottom edge, 3 for both. With GripSize 6 and the
// frame's right edge at 300, x from 297 to 303 counts as on it. The corner grip reaches further
// into the form than the edges do, so it is tested first.
int TDesignSurface::FormEdgesAt(QPoint point) const
{
    QRect grip = FormGrip();
    if (grip.isNull()) return 0;
    if (grip.adjusted(-1, -1, 1, 1).contains(point)) return 3;
    const TRect& frame = FPicture.Frame;
    auto near = [](int at, int edge) { return at >= edge - GripSize / 2 && at <= edge + GripSize / 2; };
    int edges = 0;
    if (near(point.x(), frame.Right) && point.y() >= frame.Top && point.y() <= frame.Bottom) edges |= 1;
    if (near(point.y(), frame.Bottom) && point.x() >= frame.Left && point.x() <= frame.Right) edges |= 2;
    return edges;
}

Qt::CursorShape TDesignSurface::CursorAt(QPoint point) const
{
    // The tests run in the order in which mousePressEvent decides, so that the cursor shows what a
    // press would start: placing, then a component's grip, then the form's edges.
    if (FPendingClass) return Qt::CrossCursor;
    // Grips 0 … 7 clockwise from the top-left corner.
    static constexpr Qt::CursorShape GripCursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                      Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                      Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    if (int grip = GripAt(point); grip >= 0) return GripCursors[grip];
    switch (FormEdgesAt(point)) {
    case 1: return Qt::SizeHorCursor;
    case 2: return Qt::SizeVerCursor;
    case 3: return Qt::SizeFDiagCursor;
    default: return Qt::ArrowCursor;
    }
}

void TDesignSurface::UpdateCursor(QPoint point)
{
    // While a drag sizes something, the cursor it began with stays.
    if (FDrag == TDrag::Size || FDrag == TDrag::SizeForm) return;
    Qt::CursorShape shape = CursorAt(point);
    if (cursor().shape() != shape) setCursor(shape);
}

void TDesignSurface::paintEvent(QPaintEvent* event)
{
    Flush();
    QPainter painter(this);
    if (!FImage.isNull()) painter.drawImage(event->rect(), FImage, event->rect());
    // Grips around one selected component; grey corners on each of several.
    bool single = FSelection.size() == 1;
    painter.setPen(Qt::NoPen);
    for (TPersistent* selected : FSelection) {
        auto* component = Is<TComponent>(selected);
        // The form's own frame is its handle, as in a form designer.
        QRect r = component && component != FRoot ? ComponentRect(component) : QRect();
        if (r.isEmpty()) continue;
        std::vector<QRect> grips = Grips(r);
        painter.setBrush(single ? QColor(0, 0, 0) : QColor(128, 128, 128));
        for (size_t i = 0; i < grips.size(); ++i)
            if (single || i % 2 == 0) painter.drawRect(grips[i]);
    }
    // Where a drag lines up with what is beside it.
    if (!FGuides.empty()) {
        painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        for (const QLine& line : FGuides) painter.drawLine(line);
        painter.setPen(Qt::NoPen);
    }
    // The form's size grip, as a window's.
    painter.setBrush(QColor(0, 0, 0));
    if (QRect grip = FormGrip(); !grip.isNull()) painter.drawRect(grip);
    if (FDrag == TDrag::Band) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        painter.drawRect(QRect(FPress, FPoint).normalized());
    }
}

void TDesignSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FRoot) return;
    setFocus(Qt::MouseFocusReason);
    QPoint point = event->position().toPoint();
    UpdateCursor(point);
    if (FPendingClass) return Place(point);
    FPress = FPoint = point;
    FToggle = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    FStartBounds.clear();
    FGrip = FToggle ? -1 : GripAt(point);
    FFormEdges = FToggle || FGrip >= 0 ? 0 : FormEdgesAt(point);
    TComponent* pressed = ComponentAt(point);
    FPressed = pressed;
    if (FFormEdges) {
        auto* form = static_cast<TCustomForm*>(FRoot);
        FStartFormSize = QSize(form->Width(), form->Height());
        // A side shown as large as what the form holds starts from there and takes that size,
        // dragged or not, so that the form stays as it was seen.
        FFormSides = FFormEdges | (FPicture.OwnWidth ? 0 : 1) | (FPicture.OwnHeight ? 0 : 2);
        FDragFormSize = QSize(FPicture.OwnWidth ? form->ClientWidth() : FPicture.Client.Width(),
                              FPicture.OwnHeight ? form->ClientHeight() : FPicture.Client.Height());
        FDrag = TDrag::SizeForm;
        FForm->BeginChange(u"Size " + FRoot->Name(), {FRoot});
        return;
    }
    // A click on a page control's tab shows that page, as a step of its own.
    if (auto* pages = Is<TPageControl>(pressed); pages && FGrip < 0 && !FToggle) {
        QPoint local = point - ComponentRect(pages).topLeft();
        for (int i = 0; i < pages->PageCount(); ++i) {
            if (!ToQRect(PageControlTabRect(*pages, i)).contains(local)) continue;
            if (pages->ActivePageIndex() != i) {
                try {
                    FForm->Change(u"Set " + pages->Name() + u".ActivePage", {pages}, [&] { pages->SetActivePageIndex(i); });
                } catch (const std::exception& e) {
                    ReportException(this, e);
                }
            }
            FDrag = TDrag::None;
            emit ComponentClicked(pages, false);
            return;
        }
    }
    if (FGrip >= 0) {
        FDrag = TDrag::Size;
    } else if (!pressed || pressed == FRoot) {
        FDrag = TDrag::Band;
        return;
    } else if (FToggle) {
        FDrag = TDrag::None;
        emit ComponentClicked(pressed, true);
        return;
    } else {
        if (!Contains(FSelection, pressed)) emit ComponentClicked(pressed, false);
        FDrag = TDrag::Pending;
    }
    std::vector<TComponent*> moving;
    for (TComponent* component : MovableSelection()) {
        TRect bounds;
        if (ComponentBounds(component, bounds)) FStartBounds[component] = bounds, moving.push_back(component);
    }
    if (!moving.empty())
        FForm->BeginChange(StepName(FDrag == TDrag::Size ? u"Size" : u"Move", moving), {moving.begin(), moving.end()});
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* event)
{
    if (FDrag == TDrag::None) return UpdateCursor(event->position().toPoint());
    FPoint = event->position().toPoint();
    if (FDrag == TDrag::Pending && (FPoint - FPress).manhattanLength() >= DragThreshold) FDrag = TDrag::Move;
    if (FDrag == TDrag::Move || FDrag == TDrag::Size) ApplyDrag(FPoint - FPress, event->modifiers());
    if (FDrag == TDrag::SizeForm) SizeForm(FPoint - FPress);
    if (FDrag == TDrag::Band) update();
}

// Sets each side in FFormSides but applies the movement just to those in FFormEdges. Sizes are
// computed from the start of the drag and stop at 1: a width of 300 dragged 400 to the left gives
// max(1, -100), which is 1.
void TDesignSurface::SizeForm(QPoint delta)
{
    // The client area follows the mouse; the outer size, the frame's, grows with it.
    auto* form = static_cast<TCustomForm*>(FRoot);
    if (FFormSides & 1) form->SetClientWidth(std::max(1, FDragFormSize.width() + (FFormEdges & 1 ? delta.x() : 0)));
    if (FFormSides & 2) form->SetClientHeight(std::max(1, FDragFormSize.height() + (FFormEdges & 2 ? delta.y() : 0)));
    Refresh();
}

int TDesignSurface::OnGrid(int value)
{
    int below = value - ((value % GridStep) + GridStep) % GridStep;
    return value - below < GridStep / 2 ? below : below + GridStep;
}

QPoint TDesignSurface::Snapped(QPoint delta, bool snap)
{
    std::vector<QLine> before = std::exchange(FGuides, {});
    QRect shown;
    for (const QLine& line : before) shown |= QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
    auto it = FStartBounds.find(FPressed);
    if (it == FStartBounds.end()) it = FStartBounds.begin();
    if (it == FStartBounds.end() || !snap) {
        if (!shown.isEmpty()) update(shown);
        return delta;
    }
    const TRect start = it->second;
    TRect r = Rect(start.Left + delta.x(), start.Top + delta.y(), start.Right + delta.x(), start.Bottom + delta.y());
    QPoint snapped = delta;
    bool acrossDone = false, downDone = false;
    // What holds the one dragged, and the others there that stay where they are.
    auto* control = Is<TControl>(it->first);
    TComponent* holder = control && control->Parent() ? static_cast<TComponent*>(control->Parent()) : FRoot;
    if (FSnapToGuides) {
        std::vector<TRect> others;
        TPoint client = ClientArea(holder);
        if (client.X > 0 && client.Y > 0) others.push_back(Rect(0, 0, client.X, client.Y));
        if (auto* container = Is<TWinControl>(holder))
            for (int i = 0; i < container->ControlCount(); ++i) {
                TControl* other = container->Controls(i);
                if (!FStartBounds.count(other) && other->Visible()) others.push_back(other->BoundsRect());
            }
        QPoint origin = holder == FRoot ? ClientOrigin() : ComponentRect(holder).topLeft();
        // Each side's edges and centre against the others': the nearest within reach wins.
        auto snap = [&](bool across) {
            auto lines = [across](const TRect& b) {
                return across ? std::array<int, 3>{b.Left, b.Right, (b.Left + b.Right) / 2}
                              : std::array<int, 3>{b.Top, b.Bottom, (b.Top + b.Bottom) / 2};
            };
            int best = GuideReach + 1, at = 0;
            const TRect* with = nullptr;
            for (const TRect& other : others)
                for (int mine : lines(r))
                    for (int theirs : lines(other))
                        if (std::abs(theirs - mine) < std::abs(best)) best = theirs - mine, at = theirs, with = &other;
            if (!with) return false;
            if (across) {
                snapped.rx() += best;
                FGuides.push_back(QLine(origin + QPoint(at, std::min(r.Top, with->Top)), origin + QPoint(at, std::max(r.Bottom, with->Bottom))));
            } else {
                snapped.ry() += best;
                FGuides.push_back(QLine(origin + QPoint(std::min(r.Left, with->Left), at), origin + QPoint(std::max(r.Right, with->Right), at)));
            }
            return true;
        };
        acrossDone = snap(true);
        downDone = snap(false);
    }
    if (FSnapToGrid) {
        if (!acrossDone) snapped.rx() += OnGrid(r.Left) - r.Left;
        if (!downDone) snapped.ry() += OnGrid(r.Top) - r.Top;
    }
    for (const QLine& line : FGuides) shown |= QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
    if (!shown.isEmpty()) update(shown);
    return snapped;
}

void TDesignSurface::ApplyDrag(QPoint delta, Qt::KeyboardModifiers modifiers)
{
    const bool snap = !(modifiers & Qt::AltModifier);
    if (FDrag == TDrag::Move) delta = Snapped(delta, snap);
    const bool toGrid = FSnapToGrid && snap;
    for (auto& [component, start] : FStartBounds) {
        TRect r = start;
        if (FDrag == TDrag::Move) {
            r = Rect(r.Left + delta.x(), r.Top + delta.y(), r.Right + delta.x(), r.Bottom + delta.y());
        } else {
            // Grips 0 … 7 clockwise from the top-left corner: which edges each one moves.
            bool left = FGrip == 0 || FGrip == 6 || FGrip == 7, right = FGrip >= 2 && FGrip <= 4;
            bool top = FGrip <= 2, bottom = FGrip >= 4 && FGrip <= 6;
            // The edges moved go onto the grid when it snaps.
            auto edge = [toGrid](int value) { return toGrid ? OnGrid(value) : value; };
            if (left) r.Left = std::min(edge(r.Left + delta.x()), r.Right - 1);
            if (right) r.Right = std::max(edge(r.Right + delta.x()), r.Left + 1);
            if (top) r.Top = std::min(edge(r.Top + delta.y()), r.Bottom - 1);
            if (bottom) r.Bottom = std::max(edge(r.Bottom + delta.y()), r.Top + 1);
        }
        SetComponentBounds(component, r);
    }
    // What an aligned control's parent places anew lies inside the parent.
    std::vector<TComponent*> moved;
    for (auto& [component, start] : FStartBounds) {
        auto* control = Is<TControl>(component);
        moved.push_back(control && control->IsAligned() && control->Parent() ? control->Parent() : component);
    }
    Invalidate(moved);
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    TDrag drag = std::exchange(FDrag, TDrag::None);
    QPoint point = event->position().toPoint();
    UpdateCursor(point);
    if (drag == TDrag::Band) {
        QRect band = QRect(FPress, point).normalized();
        if (band.width() < DragThreshold && band.height() < DragThreshold) {
            emit ComponentClicked(ComponentAt(point), FToggle);
        } else {
            // What the band touches among the form's own components.
            TDesignerSelections touched;
            for (const TFormPlace& place : FPicture.Places) {
                TComponent* parent = place.Component->GetParentComponent();
                if (place.Component == FRoot || (parent && parent != FRoot)) continue;
                if (ToQRect(place.Shown).intersects(band)) touched.push_back(place.Component);
            }
            // A band over nothing selects the form, as a click on it does.
            if (touched.empty()) emit ComponentClicked(FRoot, FToggle);
            else emit ComponentsSelected(touched, FToggle);
        }
        update();
        return;
    }
    // What the drag changed is one step; a press that moved nothing makes none.
    if (FForm->Changing()) FForm->EndChange();
    FStartBounds.clear();
    if (!FGuides.empty()) {
        FGuides.clear();
        update();
    }
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // A double click outside the form is ignored.
    if (TComponent* component = ComponentAt(event->position().toPoint())) emit ComponentDoubleClicked(component);
}

void TDesignSurface::keyPressEvent(QKeyEvent* event)
{
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Escape:
        if (FPendingClass) SetPendingClass(nullptr);
        else if (FDrag == TDrag::Move || FDrag == TDrag::Size || FDrag == TDrag::Pending || FDrag == TDrag::SizeForm) {
            // Puts everything back where the drag found it.
            FDrag = TDrag::None;
            FStartBounds.clear();
            FGuides.clear();
            if (FForm->Changing()) FForm->CancelChange();
            Refresh();
        } else if (FDrag == TDrag::None) {
            emit ParentWanted();
        }
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    if (FDrag != TDrag::None || !FForm) return;
    bool size = (event->modifiers() & Qt::ShiftModifier) != 0;
    std::vector<TComponent*> moving = MovableSelection();
    if (moving.empty()) return;
    // Keys pressed one after another on the same components make one step.
    String step = StepName(size ? u"Size" : u"Move", moving);
    try {
        FForm->Change(step, {moving.begin(), moving.end()}, [&] {
            for (TComponent* component : moving) {
                TRect r;
                ComponentBounds(component, r);
                if (size) r = Rect(r.Left, r.Top, std::max(r.Left + 1, r.Right + dx), std::max(r.Top + 1, r.Bottom + dy));
                else r = Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
                SetComponentBounds(component, r);
            }
        }, false, u"keys " + step);
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TDesignSurface::Place(QPoint point)
{
    TClass cls = FPendingClass;
    SetPendingClass(nullptr);
    // The innermost container under the click holds the new control.
    TPoint at;
    TWinControl* container = ContainerAt(point, at);
    if (!container) {
        QPoint onForm = point - ClientOrigin();
        at = {onForm.x(), onForm.y()};
    }
    TComponent* component = nullptr;
    try {
        component = FForm->Add(cls, container, at, [&](TComponent* added) {
            TRect bounds;
            if (ComponentBounds(added, bounds))
                SetComponentBounds(added, Rect(at.X, at.Y, at.X + bounds.Width(), at.Y + bounds.Height()));
        });
    } catch (const std::exception& e) {
        ReportException(this, e);
        return;
    }
    emit ComponentClicked(component, false);
}

String TDesignSurface::StepName(const String& verb, const std::vector<TComponent*>& components)
{
    return verb + u" " + (components.size() == 1 ? components[0]->Name() : IntToStr(int(components.size())) + u" components");
}
