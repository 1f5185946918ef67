#include "designer/MainWindow.h"

#include "designer/ComponentPalette.h"
#include "designer/ComponentTree.h"
#include "designer/DesignSurface.h"
#include "designer/ErrorReport.h"
#include "designer/FormClipboard.h"
#include "designer/ItemsEditorWindow.h"
#include "designer/ObjectInspector.h"
#include "designer/PictureFileDialog.h"
#include "designer/QtBridge.h"
#include "designer/TabOrderDialog.h"
#include "FormAncestors.h"
#include "rtl/SysUtils.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QInputDialog>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString FormFileFilter = QStringLiteral("Form files (*.dfm *.lfm);;Delphi forms (*.dfm);;Lazarus forms (*.lfm);;All files (*)");
const QString RecentFilesKey = QStringLiteral("recentFiles");
const QString UnitPathsKey = QStringLiteral("unitPaths");

void UseUnitPaths(const QStringList& folders)
{
    std::vector<std::string> paths;
    for (const QString& folder : folders) paths.push_back(folder.toStdString());
    SetUnitPaths(std::move(paths));
}

constexpr int MaxRecentFiles = 8;

TComponent* ComponentOf(TPersistent* object)
{
    // A collection item stands for the component that holds its collection.
    for (TPersistent* p = object; p; p = p->GetOwner())
        if (auto* component = Is<TComponent>(p)) return component;
    return nullptr;
}

// A verb as a step's name: without the mnemonic's ampersand and a trailing ellipsis.
String StepNameOfVerb(String verb)
{
    std::erase(verb, u'&');
    while (!verb.empty() && (verb.back() == u'.' || verb.back() == u'…')) verb.pop_back();
    return verb;
}

// "Planner1, Planner2", for a step's name.
String JoinNames(const std::vector<String>& names)
{
    String joined;
    for (const String& name : names) joined += (joined.empty() ? u"" : u", ") + name;
    return joined;
}

}  // namespace

TMainWindow::TMainWindow(const std::string& packageFile)
{
    setObjectName(QStringLiteral("MainWindow"));
    FSession.LoadPackage(packageFile);
    UseUnitPaths(UnitPaths());

    FSurface = new TDesignSurface;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("DesignArea"));
    scroll->setWidget(FSurface);
    scroll->setWidgetResizable(false);
    setCentralWidget(scroll);

    FComponentTree = new TComponentTree;
    auto* componentsDock = new QDockWidget(QStringLiteral("Components"), this);
    componentsDock->setObjectName(QStringLiteral("ComponentsDock"));
    componentsDock->setWidget(FComponentTree);
    addDockWidget(Qt::LeftDockWidgetArea, componentsDock);

    auto* paletteDock = new QDockWidget(QStringLiteral("Palette"), this);
    paletteDock->setObjectName(QStringLiteral("PaletteDock"));
    paletteDock->setWidget(new TComponentPalette(FSurface));
    addDockWidget(Qt::LeftDockWidgetArea, paletteDock);

    FInspector = new TObjectInspector;
    FInspector->RunStep = [this](const String& name, bool typed, const std::function<void()>& change) {
        // Typing into the same value of the same objects again joins the step before.
        String key;
        if (typed) {
            key = u"typed " + name;
            for (TPersistent* object : FSelection) key += u' ' + IntToHex(int64_t(reinterpret_cast<uintptr_t>(object)), 16);
        }
        FForm.Change(name, {FSelection.begin(), FSelection.end()}, change, false, key);
    };
    FInspector->WrittenPaths = [this](TComponent* component) { return TMadeValues().Written(component, FForm.Root()); };
    FFilter = new QLineEdit;
    FFilter->setObjectName(QStringLiteral("InspectorFilter"));
    FFilter->setPlaceholderText(QStringLiteral("Filter properties and sub-properties"));
    FFilter->setClearButtonEnabled(true);
    connect(FFilter, &QLineEdit::textChanged, FInspector, &TObjectInspector::SetFilter);
    auto* inspectorPane = new QWidget;
    auto* inspectorLayout = new QVBoxLayout(inspectorPane);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->setSpacing(2);
    inspectorLayout->addWidget(FFilter);
    inspectorLayout->addWidget(FInspector, 1);
    auto* inspectorDock = new QDockWidget(QStringLiteral("Object Inspector"), this);
    inspectorDock->setObjectName(QStringLiteral("InspectorDock"));
    inspectorDock->setWidget(inspectorPane);
    addDockWidget(Qt::RightDockWidgetArea, inspectorDock);
    resizeDocks({componentsDock, inspectorDock}, {200, 340}, Qt::Horizontal);

    FReadOnlyLabel = new QLabel(QStringLiteral("Read-only: save it under another name"));
    FReadOnlyLabel->setObjectName(QStringLiteral("ReadOnlyLabel"));
    statusBar()->addPermanentWidget(FReadOnlyLabel);

    BuildMenus();
    // The Edit commands on components act where the components are, not in the inspector's
    // text, where the same keys edit text.
    for (QWidget* place : {static_cast<QWidget*>(scroll), static_cast<QWidget*>(FComponentTree)})
        place->addActions({FCutAction, FCopyAction, FPasteAction, FDeleteAction});
    connect(FSurface, &TDesignSurface::ComponentClicked, this,
            [this](TComponent* component, bool toggle) { SurfaceClicked(component, toggle); });
    connect(FSurface, &TDesignSurface::ComponentDoubleClicked, this, [this](TComponent* component) { EditComponent(component); });
    connect(FSurface, &TDesignSurface::ComponentsSelected, this, [this](const TDesignerSelections& components, bool add) {
        TDesignerSelections selection = add ? FSelection : TDesignerSelections();
        for (TPersistent* c : components)
            if (std::find(selection.begin(), selection.end(), c) == selection.end()) selection.push_back(c);
        Select(selection);
    });
    FSurface->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FSurface, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        TComponent* component = FSurface->ComponentAt(pos);
        ShowContextMenu(component ? component : FForm.Root(), FSurface->mapToGlobal(pos), &pos);
    });
    connect(FSurface, &TDesignSurface::ParentWanted, this, [this] { SelectParent(); });
    connect(FComponentTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditComponent(TComponentTree::ComponentOf(item)); });
    FComponentTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FComponentTree, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        if (QTreeWidgetItem* item = FComponentTree->itemAt(pos))
            ShowContextMenu(TComponentTree::ComponentOf(item), FComponentTree->viewport()->mapToGlobal(pos));
    });
    connect(FComponentTree, &TComponentTree::SelectionChosen, this, [this](const TDesignerSelections& selection) { Select(selection); });
    connect(FComponentTree, &TComponentTree::DroppedInto, this,
            [this](const std::vector<TComponent*>& components, TComponent* target) { MoveInto(components, target); });
    FForm.OnReplacing = [this] { FormReplacing(); };
    FForm.OnChanged = [this](const TFormChange& change) { FormChanged(change); };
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
        PrintErrorLine(ExceptionMessage(e));
    }
}

void TMainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] {
        if (ConfirmDiscard()) NewForm();
    });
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
    FRecentMenu = file->addMenu(QStringLiteral("Open &Recent"));
    FRecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    connect(FRecentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    FSaveAction = file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { Save(); });
    file->addAction(QStringLiteral("Save &As…"), QKeySequence::SaveAs, this, [this] { SaveAsDialog(); });
    FRevertAction = file->addAction(QStringLiteral("Re&vert"), this, [this] { Revert(); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Unit Paths…"), this, [this] {
        bool ok = false;
        QString folders = QInputDialog::getText(this, QStringLiteral("Unit Paths"),
                                                QStringLiteral("Folders of the units and forms that inherited forms and frames "
                                                               "come from, besides the form's and its projects' (separated by ':'):"),
                                                QLineEdit::Normal, UnitPaths().join(u':'), &ok);
        if (ok) SetUnitPaths(folders.split(u':', Qt::SkipEmptyParts));
    });
    file->addSeparator();
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    FUndoAction = edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, [this] { Undo(); });
    FRedoAction = edit->addAction(QStringLiteral("&Redo"), this, [this] { Redo(); });
    // Ctrl+Y as on Windows and Ctrl+Shift+Z as on the desktops here.
    QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!redo.contains(key)) redo << key;
    FRedoAction->setShortcuts(redo);
    edit->addSeparator();
    FCutAction = edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [this] { CutSelection(); });
    FCopyAction = edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [this] { CopySelection(); });
    FPasteAction = edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [this] {
        if (FPasteAt) {
            QPoint at = *FPasteAt;
            PasteComponents(&at);
        } else {
            PasteComponents();
        }
    });
    FDeleteAction = edit->addAction(QStringLiteral("&Delete"), QKeySequence::Delete, this, [this] { DeleteSelection(); });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Select P&arent"), this, [this] { SelectParent(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* grid = view->addAction(QStringLiteral("Snap to &Grid"));
    grid->setObjectName(QStringLiteral("SnapToGridAction"));
    grid->setCheckable(true);
    grid->setChecked(FSurface->SnapToGrid());
    connect(grid, &QAction::toggled, this, [this](bool on) { FSurface->SetSnapToGrid(on); });
    QAction* guides = view->addAction(QStringLiteral("Snap to &Guides"));
    guides->setObjectName(QStringLiteral("SnapToGuidesAction"));
    guides->setCheckable(true);
    guides->setChecked(FSurface->SnapToGuides());
    connect(guides, &QAction::toggled, this, [this](bool on) { FSurface->SetSnapToGuides(on); });

    // As form designers group them: lining up, sizing, spacing, centring, the order.
    QMenu* format = menuBar()->addMenu(QStringLiteral("F&ormat"));
    const std::vector<std::vector<TArrangement>> groups = {
        {TArrangement::AlignLefts, TArrangement::AlignCentres, TArrangement::AlignRights, TArrangement::AlignTops,
         TArrangement::AlignMiddles, TArrangement::AlignBottoms},
        {TArrangement::SameWidth, TArrangement::SameHeight, TArrangement::SameSize},
        {TArrangement::SpaceAcross, TArrangement::SpaceDown},
        {TArrangement::CentreAcross, TArrangement::CentreDown}};
    for (const auto& group : groups) {
        for (TArrangement arrangement : group)
            format->addAction(ToQString(ArrangementName(arrangement)), this, [this, arrangement] { Arrange(arrangement); });
        format->addSeparator();
    }
    format->addAction(QStringLiteral("Bring to &Front"), this, [this] { BringToFront(); });
    format->addAction(QStringLiteral("Send to &Back"), this, [this] { SendToBack(); });
    format->addSeparator();
    format->addAction(QStringLiteral("&Tab Order…"), this, [this] { EditTabOrder(); });
    for (QAction* action : {FCutAction, FCopyAction, FPasteAction, FDeleteAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

QStringList TMainWindow::UnitPaths() const
{
    return QSettings().value(UnitPathsKey).toStringList();
}

void TMainWindow::SetUnitPaths(const QStringList& folders)
{
    QSettings().setValue(UnitPathsKey, folders);
    UseUnitPaths(folders);
}

QStringList TMainWindow::RecentFiles() const
{
    return QSettings().value(RecentFilesKey).toStringList();
}

void TMainWindow::AddRecentFile(const std::string& fileName)
{
    if (!FRemembersFiles) return;
    QString path = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > MaxRecentFiles) files.removeLast();
    QSettings().setValue(RecentFilesKey, files);
}

void TMainWindow::FillRecentMenu()
{
    FRecentMenu->clear();
    for (const QString& path : RecentFiles()) {
        FRecentMenu->addAction(path, this, [this, path] {
            if (!ConfirmDiscard()) return;
            try {
                OpenForm(path.toStdString());
            } catch (const std::exception& e) {
                // A file that went is offered no more.
                QStringList files = RecentFiles();
                files.removeAll(path);
                QSettings().setValue(RecentFilesKey, files);
                ReportException(this, e);
            }
        });
    }
    if (FRecentMenu->isEmpty()) FRecentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void TMainWindow::SelectFirst()
{
    TComponent* root = FForm.Root();
    if (!root) return;
    // The first component that its package is about (a planner), as a form designer
    // selects what it opens.
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* component = root->Components(i);
        if (TDesignAdapter* adapter = FindDesignAdapter(component); adapter && adapter->SelectedFirst(component))
            return Select({component});
    }
    Select({root});
}

void TMainWindow::OpenForm(const std::string& fileName)
{
    FForm.Open(fileName);
    SelectFirst();
    AddRecentFile(fileName);
}

bool TMainWindow::OpenStartForm(const std::string& fileName)
{
    try {
        OpenForm(fileName);
        return true;
    } catch (const std::exception& e) {
        PrintErrorLine(ExceptionMessage(e));
        show();
        ReportException(this, e);
        return false;
    }
}

void TMainWindow::OpenUntitled(const std::string& fileName)
{
    FForm.OpenUntitled(fileName);
    SelectFirst();
}

void TMainWindow::NewForm()
{
    FForm.New();
    Select({FForm.Root()});
}

bool TMainWindow::Save()
{
    if (!FForm.IsOpen()) return false;
    if (FForm.Untitled()) return SaveAsDialog();
    QString problem;
    if (FForm.ReadOnly()) {
        problem = QStringLiteral("%1 is read-only.").arg(QString::fromStdString(FForm.FileName()));
    } else {
        try {
            FForm.Save();
            return true;
        } catch (const std::exception& e) {
            problem = ToQString(ExceptionMessage(e));
        }
    }
    // The form is still here: offer the way that can work.
    QMessageBox question(QMessageBox::Warning, QStringLiteral("qevplan designer"),
                         problem + QStringLiteral("\n\nSave the form under another name?"),
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("SaveElsewhereQuestion"));
    question.button(QMessageBox::Save)->setText(QStringLiteral("Save &As…"));
    return question.exec() == QMessageBox::Save && SaveAsDialog();
}

bool TMainWindow::SaveAs(const std::string& fileName)
{
    try {
        FForm.SaveAs(fileName);
        AddRecentFile(fileName);
        return true;
    } catch (const std::exception& e) {
        ReportException(this, e);
        return false;
    }
}

bool TMainWindow::SaveAsDialog()
{
    if (!FForm.IsOpen()) return false;
    QString start = FForm.Untitled() ? QStringLiteral("Untitled.dfm") : QString::fromStdString(FForm.FileName());
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Form As"), start, FormFileFilter, nullptr,
                                                QFileDialog::DontUseNativeDialog);
    return !name.isEmpty() && SaveAs(name.toStdString());
}

void TMainWindow::Revert()
{
    if (!FForm.IsOpen() || FForm.Untitled()) return;
    if (FForm.Modified()) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("qevplan designer"),
                             QStringLiteral("Revert to %1? The changes since it was saved are lost.")
                                 .arg(QFileInfo(QString::fromStdString(FForm.FileName())).fileName()),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setObjectName(QStringLiteral("RevertQuestion"));
        if (question.exec() != QMessageBox::Yes) return;
    }
    try {
        FForm.Revert();
    } catch (const std::exception& e) {
        ReportException(this, e);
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

void TMainWindow::Step(const String& name, const std::vector<TPersistent*>& objects, const std::function<void()>& change,
                       bool items)
{
    try {
        FForm.Change(name, objects, change, items);
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

std::vector<TComponent*> TMainWindow::SelectedComponents() const
{
    std::vector<TComponent*> components;
    for (TPersistent* object : FSelection) {
        auto* component = Is<TComponent>(object);
        if (component && component != FForm.Root()) components.push_back(component);
    }
    return components;
}

void TMainWindow::CopySelection()
{
    std::vector<TComponent*> components = SelectedComponents();
    if (components.empty() || !FForm.IsOpen()) return;
    try {
        QGuiApplication::clipboard()->setText(QString::fromStdString(ComponentsText(components, FForm.Root())));
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::CutSelection()
{
    std::vector<TComponent*> components = SelectedComponents();
    if (components.empty()) return;
    try {
        FForm.CheckDelete(components);  // nothing goes to the clipboard for a cut that can't be made
    } catch (const std::exception& e) {
        ReportException(this, e);
        return;
    }
    CopySelection();
    DeleteComponents(u"Cut");
}

void TMainWindow::PasteComponents(const QPoint* at)
{
    if (!FForm.IsOpen()) return;
    try {
        // Into the container under the mouse, or the one selected, else into the form.
        TComponent* root = FForm.Root();
        TWinControl* container = nullptr;
        TPoint local{};
        if (at) container = FSurface->ContainerAt(*at, local);
        else if (FSelection.size() == 1) container = AsContainer(ComponentOf(FSelection[0]), root);
        TComponent* parent = container ? static_cast<TComponent*>(container) : root;
        TFormFile objects = PastedObjects(QGuiApplication::clipboard()->text().toStdString(), root, parent, at ? &local : nullptr);
        std::vector<String> names;
        for (const auto& object : objects.Root.Children) names.push_back(object->Name());
        std::vector<TComponent*> pasted = FForm.AddObjects(u"Paste " + JoinNames(names), objects, parent);
        Select({pasted.begin(), pasted.end()});
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::DeleteSelection()
{
    DeleteComponents(u"Delete");
}

void TMainWindow::DeleteComponents(const String& stepVerb)
{
    std::vector<TComponent*> components = SelectedComponents();
    if (components.empty()) return;
    std::vector<String> names;
    for (TComponent* component : components) names.push_back(component->Name());
    try {
        FForm.CheckDelete(components);  // refused, the selection stays
        FSelectedNames = {FForm.Root()->Name()};
        FForm.Delete(stepVerb + u" " + JoinNames(names), components);
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

QMenu* TMainWindow::Menu(const QString& title) const
{
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text().remove(u'&') == title) return action->menu();
    return nullptr;
}

namespace {

// What a component lies in on the form: its parent control, or the form.
TComponent* HolderOf(const TComponent* component, TComponent* root)
{
    TComponent* holder = component->GetParentComponent();
    return holder ? holder : root;
}

}  // namespace

void TMainWindow::Arrange(TArrangement arrangement)
{
    TComponent* root = FForm.Root();
    std::vector<TComponent*> components;
    std::vector<TRect> bounds;
    for (TComponent* component : SelectedComponents()) {
        TRect r;
        if (!ComponentBounds(component, r)) continue;
        if (!components.empty() && HolderOf(component, root) != HolderOf(components.front(), root)) continue;
        components.push_back(component);
        bounds.push_back(r);
    }
    if (components.size() < ArrangementNeeds(arrangement)) return;
    std::vector<TRect> placed = Arranged(arrangement, bounds, ClientArea(HolderOf(components.front(), root)));
    Step(ArrangementName(arrangement), {components.begin(), components.end()}, [&] {
        for (size_t i = 0; i < components.size(); ++i) SetComponentBounds(components[i], placed[i]);
    });
}

namespace {

// The selected controls that lie in a parent, in the order they lie there.
std::vector<TControl*> ControlsInOrder(const std::vector<TComponent*>& components)
{
    std::vector<TControl*> controls;
    for (TComponent* component : components)
        if (auto* control = Is<TControl>(component); control && control->Parent()) controls.push_back(control);
    std::stable_sort(controls.begin(), controls.end(), [](const TControl* a, const TControl* b) {
        return a->Parent()->ControlIndex(a) < b->Parent()->ControlIndex(b);
    });
    return controls;
}

}  // namespace

void TMainWindow::BringToFront()
{
    std::vector<TControl*> controls = ControlsInOrder(SelectedComponents());
    if (controls.empty()) return;
    // One after another from the back, so that they keep their order among themselves.
    Step(u"Bring to Front", {controls.begin(), controls.end()}, [&] {
        for (TControl* control : controls) control->Parent()->SetControlIndex(control, control->Parent()->ControlCount() - 1);
    });
}

void TMainWindow::SendToBack()
{
    std::vector<TControl*> controls = ControlsInOrder(SelectedComponents());
    if (controls.empty()) return;
    Step(u"Send to Back", {controls.begin(), controls.end()}, [&] {
        for (auto it = controls.rbegin(); it != controls.rend(); ++it) (*it)->Parent()->SetControlIndex(*it, 0);
    });
}

void TMainWindow::EditTabOrder()
{
    TComponent* root = FForm.Root();
    if (!root) return;
    TComponent* selected = FSelection.size() == 1 ? ComponentOf(FSelection[0]) : nullptr;
    auto* container = selected ? AsContainer(selected, root) : nullptr;
    if (!container && selected) container = Is<TWinControl>(HolderOf(selected, root));
    if (!container) container = Is<TWinControl>(root);
    if (!container || container->TabList().empty()) return;
    TTabOrderDialog dialog(*container, this);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<TWinControl*> order = dialog.Order();
    if (order == container->TabList()) return;
    Step(u"Edit Tab Order", {order.begin(), order.end()}, [&] {
        for (size_t i = 0; i < order.size(); ++i) order[i]->SetTabOrder(int(i));
    });
}

void TMainWindow::SelectParent()
{
    TComponent* root = FForm.Root();
    if (!root || FSelection.empty()) return;
    // An item stands for its component; a component for what holds it.
    if (!Is<TComponent>(FSelection[0])) return Select({ComponentOf(FSelection[0])});
    auto* component = static_cast<TComponent*>(FSelection[0]);
    if (component != root) Select({HolderOf(component, root)});
}

void TMainWindow::MoveInto(const std::vector<TComponent*>& components, TComponent* container)
{
    TComponent* root = FForm.Root();
    auto* target = Is<TWinControl>(container);
    if (!root || !target) return;
    // Controls that aren't there yet and don't hold the target.
    std::vector<TControl*> moving;
    for (TComponent* component : components) {
        auto* control = Is<TControl>(component);
        if (!control || control == target || control->Parent() == target) continue;
        if (auto* holder = Is<TWinControl>(control); holder && holder->ContainsControl(target)) continue;
        moving.push_back(control);
    }
    if (moving.empty()) return;
    std::vector<String> names;
    for (TControl* control : moving) names.push_back(control->Name());
    Step(u"Move " + JoinNames(names) + u" into " + target->Name(), {moving.begin(), moving.end()}, [&] {
        TPoint client = ClientArea(target);
        for (TControl* control : moving) {
            // Where it lies on the form, in the target's coordinates; at its corner if that
            // would not show.
            TPoint onForm = control->ClientToForm({0, 0});
            TPoint at = target == root ? onForm : target->FormToClient(onForm);
            if (at.X < 0 || at.Y < 0 || at.X >= client.X || at.Y >= client.Y) at = {GridStep, GridStep};
            control->SetParent(target);
            control->SetBounds(at.X, at.Y, control->Width(), control->Height());
        }
    });
}

void TMainWindow::Select(const TDesignerSelections& selection)
{
    FSelection = selection;
    FSelectedNames.clear();
    for (TPersistent* object : FSelection)
        if (TComponent* component = ComponentOf(object)) FSelectedNames.push_back(component->Name());
    FInspector->SetSelection(FSelection, &FForm.Designer());
    FSurface->SetSelection(FSelection);
    FComponentTree->MarkSelection(FSelection);
    UpdateTitle();
}

void TMainWindow::EditComponent(TComponent* component)
{
    if (std::find(FSelection.begin(), FSelection.end(), component) == FSelection.end()) Select({component});
    Step(u"Edit " + component->Name(), {component}, [&] {
        TIntf<IComponentEditor> editor = GetComponentEditor(component, &FForm.Designer());
        editor->Edit();
    }, true);
}

QMenu* TMainWindow::ContextMenu(TComponent* component)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ComponentMenu"));
    try {
        TIntf<IComponentEditor> editor = GetComponentEditor(component, &FForm.Designer());
        for (int i = 0; i < editor->GetVerbCount(); ++i) {
            String verb = editor->GetVerb(i);
            menu->addAction(ToQString(verb), this, [this, editor, i, verb] {
                Step(StepNameOfVerb(verb) + u" " + editor->GetComponent()->Name(), {editor->GetComponent()},
                     [&] { editor->ExecuteVerb(i); }, true);
            });
        }
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    if (!menu->isEmpty()) menu->addSeparator();
    menu->addActions({FCutAction, FCopyAction, FPasteAction, FDeleteAction});
    return menu;
}

void TMainWindow::ShowContextMenu(TComponent* component, QPoint globalPos, const QPoint* surface)
{
    if (!component) return;
    if (std::find(FSelection.begin(), FSelection.end(), component) == FSelection.end()) Select({component});
    // Gone at once: its verbs hold the component editor, which must not outlive the package.
    std::unique_ptr<QMenu> menu(ContextMenu(component));
    if (surface) FPasteAt = *surface;
    menu->exec(globalPos);
    FPasteAt.reset();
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
    FSurface->SetForm(nullptr);
    FComponentTree->Fill(nullptr, {});
    FNewComponents = true;
}

void TMainWindow::FormChanged(const TFormChange& change)
{
    TComponent* root = FForm.Root();
    if (FNewComponents && root) {
        // Show them, with what was selected before (by name: the views let go of them).
        FNewComponents = false;
        FSurface->SetForm(&FForm);
        FillComponentTree();
        TDesignerSelections selection;
        for (const String& name : FSelectedNames) {
            TComponent* component = SameText(root->Name(), name) ? root : root->FindComponent(name);
            if (component) selection.push_back(component);
        }
        Select(selection);
    } else if (root && (change.All || change.Structure || !change.Components.empty())) {
        FSurface->FormChanged(change);
        FInspector->RefreshValues();
        if (FItemsEditor) FItemsEditor->Refresh();
        if (change.All || change.Structure) FillComponentTree();
    }
    UpdateTitle();
}

void TMainWindow::FillComponentTree()
{
    FComponentTree->Fill(FForm.Root(), FSelection);
}

void TMainWindow::UpdateTitle()
{
    QString title = QStringLiteral("qevplan designer");
    if (FForm.IsOpen()) {
        QString name = FForm.Untitled() ? QStringLiteral("Untitled") : QString::fromStdString(FForm.FileName());
        if (FForm.ReadOnly()) name += QStringLiteral(" (read-only)");
        title = name + QStringLiteral("[*] - ") + title;
    }
    setWindowTitle(title);
    setWindowModified(FForm.Modified());
    FReadOnlyLabel->setVisible(FForm.ReadOnly());
    FSaveAction->setEnabled(FForm.IsOpen());
    FRevertAction->setEnabled(FForm.IsOpen() && !FForm.Untitled());
    // The Edit menu names what it would take back or make again.
    FUndoAction->setEnabled(FForm.CanUndo());
    FUndoAction->setText(FForm.CanUndo() ? QStringLiteral("&Undo ") + ToQString(FForm.UndoName()) : QStringLiteral("&Undo"));
    FRedoAction->setEnabled(FForm.CanRedo());
    FRedoAction->setText(FForm.CanRedo() ? QStringLiteral("&Redo ") + ToQString(FForm.RedoName()) : QStringLiteral("&Redo"));
    bool components = !SelectedComponents().empty();
    FCutAction->setEnabled(components);
    FCopyAction->setEnabled(components);
    FDeleteAction->setEnabled(components);
    FPasteAction->setEnabled(FForm.IsOpen());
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
    FItemsEditor->RunStep = [this](const String& name, const std::function<void()>& change) {
        FForm.Change(name, {ComponentOf(FItemsEditor->Collection())}, change, true);
    };
    connect(FItemsEditor, &TItemsEditorWindow::ItemSelected, this, [this](TPersistent* item) {
        if (item) Select({item});
        else if (FItemsEditor) Select({ComponentOf(FItemsEditor->Collection())});
    });
    FItemsEditor->show();
}

bool TMainWindow::ConfirmDiscard()
{
    if (!FForm.Modified()) return true;
    QString name = FForm.Untitled() ? QStringLiteral("Untitled") : QFileInfo(QString::fromStdString(FForm.FileName())).fileName();
    QMessageBox question(QMessageBox::Question, QStringLiteral("qevplan designer"), QStringLiteral("Save changes to %1?").arg(name),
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
