// The component palette: the registered component classes by name. Picking one makes the
// design surface's next click add a component of that class; the pick is undone once the
// component is placed (or Escape is pressed on the surface).
#pragma once

#include "rtl/Classes.h"

#include <QListWidget>

class TDesignSurface;

class TComponentPalette : public QListWidget {
    Q_OBJECT
public:
    explicit TComponentPalette(TDesignSurface* surface, QWidget* parent = nullptr);

    // Lists the classes of the class list afresh (a package may have added some).
    void Fill();
    // Picks a class by name, as a click on it does; false when the palette lacks it.
    bool Pick(const QString& className);

private:
    TDesignSurface* FSurface;
};
