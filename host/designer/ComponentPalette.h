// The component palette: the registered component classes on pages as the platforms'
// palettes group them (Standard, Additional, Win32, System, Dialogs, Data Access, and the
// pages that packages name for their own), each with its icon. Picking one makes the design
// surface's next click add a component of that class; the pick is undone once the component
// is placed (or Escape is pressed on the surface).
#pragma once

#include "rtl/Classes.h"

#include <QTreeWidget>

class TDesignSurface;

class TComponentPalette : public QTreeWidget {
    Q_OBJECT
public:
    explicit TComponentPalette(TDesignSurface* surface, QWidget* parent = nullptr);

    // Lists the classes of the class list afresh (a package may have added some).
    void Fill();
    // Picks a class by name, as a click on it does; false when the palette lacks it.
    bool Pick(const QString& className);
    // The page a class is on; "Other" for one that neither the platforms' palettes nor its
    // package place. Empty for a class that no palette offers (a menu's item, a page control's
    // page, a form): editors make those.
    static QString PageOf(TClass cls);

private:
    TDesignSurface* FSurface;
};
