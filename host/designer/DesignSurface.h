// The design surface: the form's components where a user sees them. Planners are drawn
// from their properties at their place on the form; components without a place on the
// form (data sets, item sources) appear as named boxes in a column beside them.
#pragma once

#include "designide/DesignEditors.h"

#include <QImage>
#include <QWidget>

class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(QWidget* parent = nullptr);

    // The form to show; nullptr for none.
    void SetRoot(TComponent* root);
    // Draws every component afresh from its properties.
    void Refresh();
    void SetSelection(const TDesignerSelections& selection);

    // Where a component is drawn; an empty rectangle for one that isn't.
    QRect ComponentRect(const TComponent* component) const;
    TComponent* ComponentAt(QPoint point) const;
    // The picture of a planner as last drawn (for a person, a test or a screenshot).
    QImage ComponentImage(const TComponent* component) const;

    QSize sizeHint() const override;

signals:
    // A click: select Component alone, or add or remove it (Ctrl or Shift held).
    void ComponentClicked(TComponent* component, bool toggle);
    // A double-click: run the component's editor.
    void ComponentDoubleClicked(TComponent* component);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct TShown {
        TComponent* Component;
        QRect Place;
        QImage Image;  // empty for a named box
    };
    TComponent* FRoot = nullptr;
    std::vector<TShown> FShown;
    TDesignerSelections FSelection;
    QSize FExtent;
};
