#include "designer/ComponentPalette.h"

#include "designer/DesignSurface.h"
#include "designer/FormPainter.h"
#include "designer/QtBridge.h"
#include "designide/DesignIntf.h"
#include "vcl/Forms.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The pages of the platforms' palettes, in their order, and the classes each has.
struct TPage {
    const char* Name;
    std::vector<const char16_t*> Classes;
};

const std::vector<TPage>& StandardPages()
{
    static const std::vector<TPage> pages = {
        {"Standard", {u"TMainMenu", u"TPopupMenu", u"TLabel", u"TEdit", u"TMemo", u"TButton", u"TCheckBox", u"TRadioButton",
                      u"TListBox", u"TComboBox", u"TGroupBox", u"TRadioGroup", u"TPanel", u"TActionList"}},
        {"Additional", {u"TBitBtn", u"TSpeedButton", u"TStringGrid", u"TDrawGrid", u"TImage", u"TShape", u"TBevel",
                        u"TScrollBox", u"TCheckListBox", u"TSplitter", u"TColorBox", u"TButtonedEdit", u"TSpinEdit"}},
        {"Win32", {u"TPageControl", u"TImageList", u"TRichEdit", u"TTrackBar", u"TProgressBar", u"TUpDown",
                   u"TDateTimePicker", u"TTreeView", u"TListView", u"TStatusBar", u"TToolBar"}},
        {"System", {u"TTimer", u"TPaintBox"}},
        {"Windows", {u"TImageCollection", u"TVirtualImageList"}},
        {"Dialogs", {u"TOpenDialog", u"TSaveDialog", u"TOpenPictureDialog", u"TSavePictureDialog", u"TFontDialog",
                     u"TColorDialog", u"TPrintDialog", u"TPrinterSetupDialog", u"TFindDialog", u"TReplaceDialog",
                     u"TPageSetupDialog", u"TSelectDirectoryDialog"}},
        {"Data Access", {u"TDataSource"}},
    };
    return pages;
}

// What editors make inside another component, which no palette offers.
bool MadeByEditors(TClass cls)
{
    for (const char16_t* name : {u"TMenuItem", u"TAction", u"TTabSheet", u"TToolButton"})
        if (SameText(cls->ClassName(), name)) return true;
    return false;
}

QIcon IconOf(TClass cls)
{
    std::unique_ptr<TBitmap> icon = ClassIcon(cls, 24);
    return QIcon(QPixmap::fromImage(ToQImage(*icon)));
}

}  // namespace

QString TComponentPalette::PageOf(TClass cls)
{
    if (!cls->InheritsFrom(TComponent::StaticClass()) || cls->InheritsFrom(TCustomForm::StaticClass()) || cls->IsAbstract() ||
        MadeByEditors(cls))
        return {};
    for (const TPage& page : StandardPages())
        for (const char16_t* name : page.Classes)
            if (SameText(cls->ClassName(), name)) return QString::fromLatin1(page.Name);
    if (TDesignAdapter* adapter = FindDesignAdapter(cls))
        if (String page = adapter->PalettePage(); !page.empty()) return ToQString(page);
    return QStringLiteral("Other");
}

TComponentPalette::TComponentPalette(TDesignSurface* surface, QWidget* parent) : QTreeWidget(parent), FSurface(surface)
{
    setObjectName(QStringLiteral("ComponentPalette"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(24, 24));
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        QList<QTreeWidgetItem*> picked = selectedItems();
        TClass cls = picked.isEmpty() || !picked[0]->parent() ? nullptr : GetClass(FromQString(picked[0]->text(0)));
        FSurface->SetPendingClass(cls);
    });
    connect(FSurface, &TDesignSurface::PendingClassChanged, this, [this](TClass cls) {
        if (!cls) clearSelection();
    });
    Fill();
}

void TComponentPalette::Fill()
{
    clear();
    std::map<QString, std::vector<TClass>> byPage;
    for (TClass cls : RegisteredClasses())
        if (QString page = PageOf(cls); !page.isEmpty()) byPage[page].push_back(cls);
    // The platforms' pages in their order, then the packages' and Other by name.
    std::vector<QString> order;
    for (const TPage& page : StandardPages())
        if (byPage.count(QString::fromLatin1(page.Name))) order.push_back(QString::fromLatin1(page.Name));
    for (const auto& [page, classes] : byPage)
        if (std::find(order.begin(), order.end(), page) == order.end() && page != u"Other") order.push_back(page);
    if (byPage.count(QStringLiteral("Other"))) order.push_back(QStringLiteral("Other"));
    for (const QString& page : order) {
        auto* pageItem = new QTreeWidgetItem(this, QStringList{page});
        pageItem->setFlags(Qt::ItemIsEnabled);
        std::vector<TClass>& classes = byPage[page];
        std::sort(classes.begin(), classes.end(), [](TClass a, TClass b) { return CompareText(a->ClassName(), b->ClassName()) < 0; });
        for (TClass cls : classes) {
            auto* item = new QTreeWidgetItem(pageItem, QStringList{ToQString(cls->ClassName())});
            item->setIcon(0, IconOf(cls));
        }
    }
    expandAll();
}

bool TComponentPalette::Pick(const QString& className)
{
    QList<QTreeWidgetItem*> found = findItems(className, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty() || !found[0]->parent()) return false;
    setCurrentItem(found[0]);
    found[0]->setSelected(true);
    return true;
}
