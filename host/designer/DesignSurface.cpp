#include "designer/DesignSurface.h"

#include "designer/PlannerPainter.h"
#include "designer/QtBridge.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Margin = 16, BoxWidth = 132, BoxHeight = 40, BoxGap = 12;

}  // namespace

TDesignSurface::TDesignSurface(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DesignSurface"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(palette);
}

void TDesignSurface::SetRoot(TComponent* root)
{
    FRoot = root;
    FSelection.clear();
    Refresh();
}

void TDesignSurface::SetSelection(const TDesignerSelections& selection)
{
    FSelection = selection;
    update();
}

void TDesignSurface::Refresh()
{
    FShown.clear();
    FExtent = QSize(Margin * 2, Margin * 2);
    if (!FRoot) {
        updateGeometry();
        update();
        return;
    }
    int right = Margin;
    std::vector<TComponent*> boxes;
    for (int i = 0; i < FRoot->ComponentCount(); ++i) {
        TComponent* component = FRoot->Components(i);
        if (auto* planner = Is<TKAVCustomWebPlanner>(component)) {
            std::unique_ptr<TBitmap> raster = PaintPlanner(planner);
            QRect place(planner->Left(), planner->Top(), raster->Width(), raster->Height());
            FShown.push_back({component, place, ToQImage(*raster)});
            right = std::max(right, place.right() + 1);
            FExtent = FExtent.expandedTo(QSize(place.right() + 1 + Margin, place.bottom() + 1 + Margin));
        } else {
            boxes.push_back(component);
        }
    }
    int x = right + Margin * 2, y = Margin;
    for (TComponent* component : boxes) {
        QRect place(x, y, BoxWidth, BoxHeight);
        FShown.push_back({component, place, QImage()});
        FExtent = FExtent.expandedTo(QSize(place.right() + 1 + Margin, place.bottom() + 1 + Margin));
        y += BoxHeight + BoxGap;
    }
    updateGeometry();
    resize(FExtent.expandedTo(size()));
    update();
}

QSize TDesignSurface::sizeHint() const
{
    return FExtent;
}

QRect TDesignSurface::ComponentRect(const TComponent* component) const
{
    for (const TShown& shown : FShown)
        if (shown.Component == component) return shown.Place;
    return {};
}

QImage TDesignSurface::ComponentImage(const TComponent* component) const
{
    for (const TShown& shown : FShown)
        if (shown.Component == component) return shown.Image;
    return {};
}

TComponent* TDesignSurface::ComponentAt(QPoint point) const
{
    // The one drawn last is on top.
    for (auto it = FShown.rbegin(); it != FShown.rend(); ++it)
        if (it->Place.contains(point)) return it->Component;
    return nullptr;
}

void TDesignSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The form's grid of dots, as form designers show it.
    painter.setPen(QColor(128, 128, 128));
    for (int y = 0; y < height(); y += 8)
        for (int x = 0; x < width(); x += 8) painter.drawPoint(x, y);
    for (const TShown& shown : FShown) {
        if (!shown.Image.isNull()) {
            painter.drawImage(shown.Place.topLeft(), shown.Image);
            continue;
        }
        painter.setPen(QColor(64, 64, 64));
        painter.setBrush(QColor(255, 255, 255));
        painter.drawRect(shown.Place.adjusted(0, 0, -1, -1));
        QString text = ToQString(shown.Component->Name()) + u'\n' + ToQString(shown.Component->ClassName());
        painter.drawText(shown.Place.adjusted(4, 2, -4, -2), Qt::AlignCenter, text);
    }
    // Grab handles at the corners of what is selected.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0));
    for (TPersistent* selected : FSelection) {
        auto* component = Is<TComponent>(selected);
        QRect r = component ? ComponentRect(component) : QRect();
        if (r.isEmpty()) continue;
        for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            painter.drawRect(QRect(corner - QPoint(2, 2), QSize(5, 5)));
    }
}

void TDesignSurface::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    bool toggle = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    emit ComponentClicked(ComponentAt(event->position().toPoint()), toggle);
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (TComponent* component = ComponentAt(event->position().toPoint())) emit ComponentDoubleClicked(component);
}
