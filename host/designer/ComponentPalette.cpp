/*
 * Keeps a single-selection list of class names and the surface's pending class in step in both
 * directions. A change of selection looks the picked name up and hands the class to the surface,
 * or null when nothing is picked; a null pending class coming back from the surface clears the
 * selection.
 */
#include "designer/ComponentPalette.h"

#include "designer/DesignSurface.h"
#include "designer/QtBridge.h"
#include "vcl/Forms.h"

#include <algorithm>

TComponentPalette::TComponentPalette(TDesignSurface* surface, QWidget* parent) : QListWidget(parent), FSurface(surface)
{
    setObjectName(QStringLiteral("ComponentPalette"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        QList<QListWidgetItem*> picked = selectedItems();
        FSurface->SetPendingClass(picked.isEmpty() ? nullptr : GetClass(FromQString(picked[0]->text())));
    });
    connect(FSurface, &TDesignSurface::PendingClassChanged, this, [this](TClass cls) {
        if (!cls) clearSelection();
    });
    Fill();
}

void TComponentPalette::Fill()
{
    clear();
    std::vector<QString> names;
    // Components a person places on a form: not forms themselves.
    for (TClass cls : RegisteredClasses())
        if (cls->InheritsFrom(TComponent::StaticClass()) && !cls->InheritsFrom(TCustomForm::StaticClass()) && !cls->IsAbstract())
            names.push_back(ToQString(cls->ClassName()));
    // QString's own order compares character codes, so capitals sort before small letters.
    std::sort(names.begin(), names.end());
    for (const QString& name : names) addItem(name);
}

bool TComponentPalette::Pick(const QString& className)
{
    QList<QListWidgetItem*> found = findItems(className, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // Selecting the item fires the handler connected in the constructor, and that is what sets the
    // pending class.
    setCurrentItem(found[0]);
    found[0]->setSelected(true);
    return true;
}
