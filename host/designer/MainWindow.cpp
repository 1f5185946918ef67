#include "designer/MainWindow.h"

#include "designer/ComponentPalette.h"
#include "designer/DesignSurface.h"
#include "designer/ErrorReport.h"
#include "designer/ItemsEditorWindow.h"
#include "designer/ObjectInspector.h"
#include "designer/PictureFileDialog.h"
#include "designer/QtBridge.h"
#include "planner/Iwwebplanner.h"
#include "rtl/SysUtils.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>

namespace {

const QString FormFileFilter = QStringLiteral("Form files (*.dfm);;All files (*)");

TComponent* ComponentOf(TPersistent* object)
{
    // A collection item stands for the component that holds its collection.
    for (TPersistent* p = object; p; p = p->GetOwner())
        if (auto* component = Is<TComponent>(p)) return component;
    return nullptr;
}

}  // namespace

TMainWindow::TMainWindow(const std::string& packageFile)
{
    setObjectName(QStringLiteral("MainWindow"));
    FSession.LoadPackage(packageFile);

    FSurface = new TDesignSurface;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("DesignArea"));
    scroll->setWidget(FSurface);
    scroll->setWidgetResizable(false);
    setCentralWidget(scroll);

    FComponentList = new QListWidget;
    FComponentList->setObjectName(QStringLiteral("ComponentList"));
    FComponentList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* componentsDock = new QDockWidget(QStringLiteral("Components"), this);
    componentsDock->setObjectName(QStringLiteral("ComponentsDock"));
    componentsDock->setWidget(FComponentList);
    addDockWidget(Qt::LeftDockWidgetArea, componentsDock);

    auto* paletteDock = new QDockWidget(QStringLiteral("Palette"), this);
    paletteDock->setObjectName(QStringLiteral("PaletteDock"));
    paletteDock->setWidget(new TComponentPalette(FSurface));
    addDockWidget(Qt::LeftDockWidgetArea, paletteDock);

    FInspector = new TObjectInspector;
    auto* inspectorDock = new QDockWidget(QStringLiteral("Object Inspector"), this);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(FInspector);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);
    resizeDocks({componentsDock, inspectorDock}, {200, 340}, Qt::Horizontal);

    BuildMenus();
    connect(FSurface, &TDesignSurface::ComponentClicked, this,
            [this](TComponent* component, bool toggle) { SurfaceClicked(component, toggle); });
    connect(FSurface, &TDesignSurface::ComponentDoubleClicked, this, [this](TComponent* component) { EditComponent(component); });
    connect(FSurface, &TDesignSurface::ComponentsSelected, this, [this](const TDesignerSelections& components, bool add) {
        TDesignerSelections selection = add ? FSelection : TDesignerSelections();
        for (TPersistent* c : components)
            if (std::find(selection.begin(), selection.end(), c) == selection.end()) selection.push_back(c);
        Select(selection);
    });
    connect(FSurface, &TDesignSurface::ComponentsChanged, this, [this](const QString&) { FForm.Designer().Modified(); });
    connect(FComponentList, &QListWidget::itemSelectionChanged, this, [this] {
        if (FFillingList) return;
        TDesignerSelections selection;
        for (QListWidgetItem* item : FComponentList->selectedItems())
            selection.push_back(reinterpret_cast<TComponent*>(item->data(Qt::UserRole).value<quintptr>()));
        Select(selection);
    });
    FForm.OnReplacing = [this] { FormReplacing(); };
    FForm.OnChanged = [this] { FormChanged(); };
    resize(1280, 760);
    UpdateTitle();
}

TMainWindow::~TMainWindow()
{
    delete FItemsEditor;
    FInspector->Clear();
    FForm.OnChanged = nullptr;
    FForm.OnReplacing = nullptr;
    FForm.Close();
    try {
        FSession.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qevplan-designer: %s\n", StringToUtf8(ExceptionMessage(e)).c_str());
    }
}

void TMainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open…"), QKeySequence::Open, this, [this] {
        if (!ConfirmDiscard()) return;
        QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open Form"), QString(), FormFileFilter, nullptr,
                                                    QFileDialog::DontUseNativeDialog);
        if (name.isEmpty()) return;
        try {
            OpenForm(name.toStdString());
        } catch (const std::exception& e) {
            ReportException(this, e);
        }
    });
    FSaveAction = file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { Save(); });
    file->addAction(QStringLiteral("Save &As…"), QKeySequence::SaveAs, this, [this] {
        if (!FForm.IsOpen()) return;
        QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Form As"),
                                                    QString::fromStdString(FForm.FileName()), FormFileFilter, nullptr,
                                                    QFileDialog::DontUseNativeDialog);
        if (!name.isEmpty()) SaveAs(name.toStdString());
    });
    file->addSeparator();
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    FUndoAction = edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, [this] { Undo(); });
    FRedoAction = edit->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, this, [this] { Redo(); });
}

void TMainWindow::OpenForm(const std::string& fileName)
{
    FForm.Open(fileName);
    if (TComponent* root = FForm.Root()) {
        // The first planner, as a form designer selects what it opens.
        for (int i = 0; i < root->ComponentCount(); ++i)
            if (Is<TKAVCustomWebPlanner>(root->Components(i))) return Select({root->Components(i)});
        Select({root});
    }
}

bool TMainWindow::Save()
{
    try {
        FForm.Save();
        return true;
    } catch (const std::exception& e) {
        ReportException(this, e);
        return false;
    }
}

bool TMainWindow::SaveAs(const std::string& fileName)
{
    try {
        FForm.SaveAs(fileName);
        return true;
    } catch (const std::exception& e) {
        ReportException(this, e);
        return false;
    }
}

void TMainWindow::Undo()
{
    try {
        FForm.Undo();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::Redo()
{
    try {
        FForm.Redo();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::Select(const TDesignerSelections& selection)
{
    FSelection = selection;
    FSelectedNames.clear();
    for (TPersistent* object : FSelection)
        if (TComponent* component = ComponentOf(object)) FSelectedNames.push_back(component->Name());
    FInspector->SetSelection(FSelection, &FForm.Designer());
    FSurface->SetSelection(FSelection);
    FFillingList = true;
    for (int i = 0; i < FComponentList->count(); ++i) {
        QListWidgetItem* item = FComponentList->item(i);
        auto* component = reinterpret_cast<TComponent*>(item->data(Qt::UserRole).value<quintptr>());
        item->setSelected(std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end());
    }
    FFillingList = false;
}

void TMainWindow::EditComponent(TComponent* component)
{
    if (std::find(FSelection.begin(), FSelection.end(), component) == FSelection.end()) Select({component});
    try {
        TIntf<IComponentEditor> editor = GetComponentEditor(component, &FForm.Designer());
        editor->Edit();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::SurfaceClicked(TComponent* component, bool toggle)
{
    if (!component) component = FForm.Root();
    if (!component) return;
    TDesignerSelections selection = toggle ? FSelection : TDesignerSelections();
    auto it = std::find(selection.begin(), selection.end(), component);
    if (it != selection.end()) selection.erase(it);
    else selection.push_back(component);
    Select(selection);
}

void TMainWindow::FormReplacing()
{
    // The components are about to go: nothing may keep them.
    delete FItemsEditor;
    FInspector->Clear();
    FSelection.clear();
    FSurface->SetDocument(nullptr);
    FFillingList = true;
    FComponentList->clear();
    FFillingList = false;
    FNewComponents = true;
}

void TMainWindow::FormChanged()
{
    TComponent* root = FForm.Root();
    if (FNewComponents && root) {
        // Show them, with what was selected before (by name: these are other objects).
        FNewComponents = false;
        FSurface->SetDocument(FForm.Document());
        FillComponentList();
        TDesignerSelections selection;
        for (const String& name : FSelectedNames) {
            TComponent* component = SameText(root->Name(), name) ? root : root->FindComponent(name);
            if (component) selection.push_back(component);
        }
        Select(selection);
    } else {
        FSurface->Refresh();
        FInspector->RefreshValues();
        if (FItemsEditor) FItemsEditor->Refresh();
        FillComponentList();
    }
    UpdateTitle();
}

void TMainWindow::FillComponentList()
{
    FFillingList = true;
    FComponentList->clear();
    if (TComponent* root = FForm.Root()) {
        std::vector<TComponent*> components{root};
        for (int i = 0; i < root->ComponentCount(); ++i) components.push_back(root->Components(i));
        for (TComponent* component : components) {
            auto* item = new QListWidgetItem(ToQString(component->Name() + u": " + component->ClassName()), FComponentList);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(component)));
            item->setSelected(std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end());
        }
    }
    FFillingList = false;
}

void TMainWindow::UpdateTitle()
{
    QString title = QStringLiteral("qevplan designer");
    if (FForm.IsOpen()) title = QFileInfo(QString::fromStdString(FForm.FileName())).fileName() + QStringLiteral("[*] - ") + title;
    setWindowTitle(title);
    setWindowModified(FForm.Modified());
    FSaveAction->setEnabled(FForm.IsOpen());
    FUndoAction->setEnabled(FForm.CanUndo());
    FRedoAction->setEnabled(FForm.CanRedo());
}

void TMainWindow::EditCollection(TCollectionEditor& editor)
{
    if (FItemsEditor && FItemsEditor->Collection() == editor.Collection()) {
        FItemsEditor->raise();
        FItemsEditor->activateWindow();
        return;
    }
    delete FItemsEditor;
    FItemsEditor = new TItemsEditorWindow(editor, this);
    connect(FItemsEditor, &TItemsEditorWindow::ItemSelected, this, [this](TPersistent* item) {
        if (item) Select({item});
        else if (FItemsEditor) Select({ComponentOf(FItemsEditor->Collection())});
    });
    FItemsEditor->show();
}

bool TMainWindow::ConfirmDiscard()
{
    if (!FForm.Modified()) return true;
    QMessageBox question(QMessageBox::Question, QStringLiteral("qevplan designer"),
                         QStringLiteral("Save changes to %1?").arg(QFileInfo(QString::fromStdString(FForm.FileName())).fileName()),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("SaveChangesQuestion"));
    switch (question.exec()) {
    case QMessageBox::Save: return Save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    if (ConfirmDiscard()) event->accept();
    else event->ignore();
}
