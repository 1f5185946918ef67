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
#include "formfile/ComponentReader.h"
#include "formfile/ComponentWriter.h"
#include "rtl/SysUtils.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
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
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// The walk begins at the object itself, so a component yields itself, while a planner's item goes
// up through its collection to the planner. A null object, or a chain without a component, gives
// nullptr.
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
    // With this and the loop below, "&Edit Items..." becomes "Edit Items"; three single dots and
    // the one ellipsis character are both taken off.
    std::erase(verb, u'&');
    while (!verb.empty() && (verb.back() == u'.' || verb.back() == u'…')) verb.pop_back();
    return verb;
}

// "Planner1, Planner2", for a step's name.
String JoinNames(const std::vector<String>& names)
{
    String joined;
    // The separator is left out while joined is empty, so no comma leads, and an empty list gives
    // an empty string.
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
    FEvents = new TObjectInspector(TInspectorPage::Events);
    for (TObjectInspector* inspector : {FInspector, FEvents}) {
        inspector->RunStep = [this](const String& name, bool typed, const std::function<void()>& change) {
            // Typing into the same value of the same objects again joins the step before.
            String key;
            if (typed) {
                key = u"typed " + name;
                for (TPersistent* object : FSelection) key += u' ' + IntToHex(int64_t(reinterpret_cast<uintptr_t>(object)), 16);
            }
            Form().Change(name, {FSelection.begin(), FSelection.end()}, change, false, key);
        };
        inspector->WrittenPaths = [this](TComponent* component) { return TMadeValues().Written(component, Form().Root()); };
    }
    FFilter = new QLineEdit;
    FFilter->setObjectName(QStringLiteral("InspectorFilter"));
    FFilter->setPlaceholderText(QStringLiteral("Filter properties and sub-properties"));
    FFilter->setClearButtonEnabled(true);
    connect(FFilter, &QLineEdit::textChanged, FInspector, &TObjectInspector::SetFilter);
    connect(FFilter, &QLineEdit::textChanged, FEvents, &TObjectInspector::SetFilter);
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("InspectorPages"));
    pages->addTab(FInspector, QStringLiteral("Properties"));
    pages->addTab(FEvents, QStringLiteral("Events"));
    auto* inspectorPane = new QWidget;
    auto* inspectorLayout = new QVBoxLayout(inspectorPane);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->setSpacing(2);
    inspectorLayout->addWidget(FFilter);
    inspectorLayout->addWidget(pages, 1);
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
        ShowContextMenu(component ? component : Form().Root(), FSurface->mapToGlobal(pos), &pos);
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
    FActive = AddForm();
    resize(1280, 760);
    UpdateTitle();
}

TMainWindow::~TMainWindow()
{
    delete FItemsEditor;
    delete FMenuEditor;
    FInspector->Clear();
    FEvents->Clear();
    for (auto& form : FForms) {
        form->OnChanged = nullptr;
        form->OnReplacing = nullptr;
        form->Close();
    }
    try {
        FSession.Close();
    } catch (const std::exception& e) {
        PrintErrorLine(ExceptionMessage(e));
    }
}

void TMainWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // A form opened or made comes beside those open already.
    file->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] { NewForm(); });
    file->addAction(QStringLiteral("&Open…"), QKeySequence::Open, this, [this] {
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
    file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, [this] { CloseForm(); });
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
    view->addSeparator();
    QAction* preview = view->addAction(QStringLiteral("&Preview"), this, [this] { PreviewForm(); });
    preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));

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

    // The forms open at once.
    FWindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    FWindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    connect(FWindowMenu, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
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
    // Made absolute so that one file named in two ways is one entry, and so that the entry still
    // works from another working directory.
    QString path = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath();
    QStringList files = RecentFiles();
    // Removing before prepending moves a known file to the top: opening C with A, B, C listed
    // gives C, A, B. A ninth file pushes out the one at the end.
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
    TComponent* root = Form().Root();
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

TOpenForm* TMainWindow::AddForm()
{
    auto form = std::make_unique<TOpenForm>();
    TOpenForm* added = form.get();
    // The views show the active form; another one's changes only change its title there.
    added->OnReplacing = [this, added] {
        if (added == FActive) FormReplacing();
    };
    added->OnChanged = [this, added](const TFormChange& change) {
        if (added == FActive) FormChanged(change);
        else UpdateTitle();
    };
    FForms.push_back(std::move(form));
    return added;
}

TOpenForm* TMainWindow::FormOf(const std::string& fileName) const
{
    std::error_code ignored;
    for (const auto& form : FForms)
        if (!form->FileName().empty() && std::filesystem::equivalent(form->FileName(), fileName, ignored)) return form.get();
    return nullptr;
}

std::vector<TOpenForm*> TMainWindow::Forms() const
{
    std::vector<TOpenForm*> forms;
    for (const auto& form : FForms)
        if (form->IsOpen()) forms.push_back(form.get());
    return forms;
}

void TMainWindow::Activate(TOpenForm* form)
{
    if (form == FActive) return;
    FormReplacing();
    FActive = form;
    FSelectedNames.clear();
    FormChanged({{}, true, true});
    SelectFirst();
}

// A form takes the place of the active one when that one is no form yet (the window began
// without one), else it comes beside the others.
TOpenForm* TMainWindow::PlaceForNewForm()
{
    return FActive->IsOpen() ? AddForm() : FActive;
}

void TMainWindow::Opened(TOpenForm* form)
{
    if (form == FActive) {
        FSelectedNames.clear();
        FormReplacing();
        FormChanged({{}, true, true});
        SelectFirst();
    } else {
        Activate(form);
    }
}

void TMainWindow::OpenForm(const std::string& fileName)
{
    // A form open already is shown again: read anew when it has no changes of its own (the
    // file may have changed since), as it is when it has.
    TOpenForm* form = FormOf(fileName);
    if (form && form->Modified()) {
        Activate(form);
        AddRecentFile(fileName);
        return;
    }
    if (form) {
        form->Open(fileName);
        Opened(form);
        AddRecentFile(fileName);
        return;
    }
    form = PlaceForNewForm();
    try {
        form->Open(fileName);
    } catch (...) {
        if (form != FActive) FForms.pop_back();
        throw;
    }
    Opened(form);
    AddRecentFile(fileName);
}

void TMainWindow::CloseForm()
{
    if (!Form().IsOpen() || !ConfirmDiscard()) return;
    FormReplacing();
    Form().Close();
    if (FForms.size() > 1) {
        std::erase_if(FForms, [this](const auto& form) { return form.get() == FActive; });
        FActive = FForms.back().get();
        FNewComponents = true;
        FormChanged({{}, true, true});
        SelectFirst();
    }
    UpdateTitle();
}

bool TMainWindow::OpenStartForm(const std::string& fileName)
{
    try {
        OpenForm(fileName);
        return true;
    } catch (const std::exception& e) {
        PrintErrorLine(ExceptionMessage(e));
        // Shown first so that the message box has a visible window as its parent, even at startup.
        show();
        ReportException(this, e);
        return false;
    }
}

void TMainWindow::OpenUntitled(const std::string& fileName)
{
    TOpenForm* form = PlaceForNewForm();
    try {
        form->OpenUntitled(fileName);
    } catch (...) {
        if (form != FActive) FForms.pop_back();
        throw;
    }
    Opened(form);
}

void TMainWindow::NewForm()
{
    TOpenForm* form = PlaceForNewForm();
    form->New();
    Opened(form);
    Select({Form().Root()});
}

bool TMainWindow::Save()
{
    if (!Form().IsOpen()) return false;
    if (Form().Untitled()) return SaveAsDialog();
    QString problem;
    if (Form().ReadOnly()) {
        problem = QStringLiteral("%1 is read-only.").arg(QString::fromStdString(Form().FileName()));
    } else {
        try {
            Form().Save();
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
        Form().SaveAs(fileName);
        AddRecentFile(fileName);
        return true;
    } catch (const std::exception& e) {
        ReportException(this, e);
        return false;
    }
}

bool TMainWindow::SaveAsDialog()
{
    if (!Form().IsOpen()) return false;
    QString start = Form().Untitled() ? QStringLiteral("Untitled.dfm") : QString::fromStdString(Form().FileName());
    QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Form As"), start, FormFileFilter, nullptr,
                                                QFileDialog::DontUseNativeDialog);
    return !name.isEmpty() && SaveAs(name.toStdString());
}

void TMainWindow::Revert()
{
    if (!Form().IsOpen() || Form().Untitled()) return;
    if (Form().Modified()) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("qevplan designer"),
                             QStringLiteral("Revert to %1? The changes since it was saved are lost.")
                                 .arg(QFileInfo(QString::fromStdString(Form().FileName())).fileName()),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setObjectName(QStringLiteral("RevertQuestion"));
        if (question.exec() != QMessageBox::Yes) return;
    }
    try {
        Form().Revert();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::Undo()
{
    try {
        Form().Undo();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::Redo()
{
    try {
        Form().Redo();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::Step(const String& name, const std::vector<TPersistent*>& objects, const std::function<void()>& change,
                       bool items)
{
    try {
        Form().Change(name, objects, change, items);
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

std::vector<TComponent*> TMainWindow::SelectedComponents() const
{
    std::vector<TComponent*> components;
    for (TPersistent* object : FSelection) {
        auto* component = Is<TComponent>(object);
        if (component && component != Form().Root()) components.push_back(component);
    }
    return components;
}

void TMainWindow::CopySelection()
{
    std::vector<TComponent*> components = SelectedComponents();
    if (components.empty() || !Form().IsOpen()) return;
    try {
        QGuiApplication::clipboard()->setText(QString::fromStdString(ComponentsText(components, Form().Root())));
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::CutSelection()
{
    std::vector<TComponent*> components = SelectedComponents();
    if (components.empty()) return;
    try {
        Form().CheckDelete(components);  // nothing goes to the clipboard for a cut that can't be made
    } catch (const std::exception& e) {
        ReportException(this, e);
        return;
    }
    CopySelection();
    DeleteComponents(u"Cut");
}

void TMainWindow::PasteComponents(const QPoint* at)
{
    if (!Form().IsOpen()) return;
    try {
        // Into the container under the mouse, or the one selected, else into the form.
        TComponent* root = Form().Root();
        TWinControl* container = nullptr;
        TPoint local{};
        if (at) container = FSurface->ContainerAt(*at, local);
        else if (FSelection.size() == 1) container = AsContainer(ComponentOf(FSelection[0]), root);
        TComponent* parent = container ? static_cast<TComponent*>(container) : root;
        TFormFile objects = PastedObjects(QGuiApplication::clipboard()->text().toStdString(), root, parent, at ? &local : nullptr);
        std::vector<String> names;
        for (const auto& object : objects.Root.Children) names.push_back(object->Name());
        std::vector<TComponent*> pasted = Form().AddObjects(u"Paste " + JoinNames(names), objects, parent);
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
        Form().CheckDelete(components);  // refused, the selection stays
        FSelectedNames = {Form().Root()->Name()};
        Form().Delete(stepVerb + u" " + JoinNames(names), components);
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
    TComponent* root = Form().Root();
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
    TComponent* root = Form().Root();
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
    TComponent* root = Form().Root();
    if (!root || FSelection.empty()) return;
    // An item stands for its component; a component for what holds it.
    if (!Is<TComponent>(FSelection[0])) return Select({ComponentOf(FSelection[0])});
    auto* component = static_cast<TComponent*>(FSelection[0]);
    if (component != root) Select({HolderOf(component, root)});
}

void TMainWindow::PreviewForm()
{
    TComponent* root = Form().Root();
    if (!Is<TCustomForm>(root)) return;
    try {
        // The designed form as objects (no text), read into a new form that is not designed.
        std::vector<TComponent*> candidates;
        std::function<void(const TComponent*)> collect = [&](const TComponent* owner) {
            for (int i = 0; i < owner->ComponentCount(); ++i) {
                candidates.push_back(owner->Components(i));
                collect(owner->Components(i));
            }
        };
        collect(root);
        TBuilt built;
        TFormFile objects;
        objects.Root = std::move(*BuildObject(root, root, candidates, built));
        auto form = std::make_unique<TForm>();
        form->SetName(root->Name());
        TLenientReadPolicy policy(objects);
        ReadComponents(form.get(), objects.Root, policy);
        form->SetVisible(false);
        form->ShowModal();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
}

void TMainWindow::MoveInto(const std::vector<TComponent*>& components, TComponent* container)
{
    TComponent* root = Form().Root();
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
    FInspector->SetSelection(FSelection, &Form().Designer());
    FEvents->SetSelection(FSelection, &Form().Designer());
    FSurface->SetSelection(FSelection);
    FComponentTree->MarkSelection(FSelection);
    UpdateTitle();
}

void TMainWindow::EditComponent(TComponent* component)
{
    if (std::find(FSelection.begin(), FSelection.end(), component) == FSelection.end()) Select({component});
    Step(u"Edit " + component->Name(), {component}, [&] {
        TIntf<IComponentEditor> editor = GetComponentEditor(component, &Form().Designer());
        editor->Edit();
    }, true);
}

QMenu* TMainWindow::ContextMenu(TComponent* component)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ComponentMenu"));
    try {
        TIntf<IComponentEditor> editor = GetComponentEditor(component, &Form().Designer());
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
    if (!component) component = Form().Root();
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
    if (FMenuEditor) FMenuEditor->Forget();
    FInspector->Clear();
    FEvents->Clear();
    FSelection.clear();
    FSurface->SetForm(nullptr);
    FComponentTree->Fill(nullptr, {});
    FNewComponents = true;
}

void TMainWindow::FormChanged(const TFormChange& change)
{
    TComponent* root = Form().Root();
    if (FNewComponents && root) {
        // Show them, with what was selected before (by name: the views let go of them).
        FNewComponents = false;
        FSurface->SetForm(&Form());
        FillComponentTree();
        TDesignerSelections selection;
        for (const String& name : FSelectedNames) {
            TComponent* component = SameText(root->Name(), name) ? root : root->FindComponent(name);
            if (component) selection.push_back(component);
        }
        Select(selection);
        ShowMenuEditorAgain();
    } else if (root && (change.All || change.Structure || !change.Components.empty())) {
        FSurface->FormChanged(change);
        FInspector->RefreshValues();
        FEvents->RefreshValues();
        if (FItemsEditor) FItemsEditor->Refresh();
        if (change.All || change.Structure) FillComponentTree();
        ShowMenuEditorAgain();
    }
    UpdateTitle();
}

void TMainWindow::ShowMenuEditorAgain()
{
    // The menu designer stays while its menu is on the form shown.
    if (!FMenuEditor) return;
    if (FMenuEditor->Menu()->Owner() == Form().Root() && Form().Root()) FMenuEditor->Refresh();
    else delete FMenuEditor;
}

void TMainWindow::FillComponentTree()
{
    FComponentTree->Fill(Form().Root(), FSelection);
}

void TMainWindow::UpdateTitle()
{
    QString title = QStringLiteral("qevplan designer");
    if (Form().IsOpen()) {
        QString name = Form().Untitled() ? QStringLiteral("Untitled") : QString::fromStdString(Form().FileName());
        if (Form().ReadOnly()) name += QStringLiteral(" (read-only)");
        title = name + QStringLiteral("[*] - ") + title;
    }
    setWindowTitle(title);
    setWindowModified(Form().Modified());
    FReadOnlyLabel->setVisible(Form().ReadOnly());
    FSaveAction->setEnabled(Form().IsOpen());
    FRevertAction->setEnabled(Form().IsOpen() && !Form().Untitled());
    // The Edit menu names what it would take back or make again.
    FUndoAction->setEnabled(Form().CanUndo());
    FUndoAction->setText(Form().CanUndo() ? QStringLiteral("&Undo ") + ToQString(Form().UndoName()) : QStringLiteral("&Undo"));
    FRedoAction->setEnabled(Form().CanRedo());
    FRedoAction->setText(Form().CanRedo() ? QStringLiteral("&Redo ") + ToQString(Form().RedoName()) : QStringLiteral("&Redo"));
    bool components = !SelectedComponents().empty();
    FCutAction->setEnabled(components);
    FCopyAction->setEnabled(components);
    FDeleteAction->setEnabled(components);
    FPasteAction->setEnabled(Form().IsOpen());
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
        Form().Change(name, {ComponentOf(FItemsEditor->Collection())}, change, true);
    };
    connect(FItemsEditor, &TItemsEditorWindow::ItemSelected, this, [this](TPersistent* item) {
        if (item) Select({item});
        else if (FItemsEditor) Select({ComponentOf(FItemsEditor->Collection())});
    });
    FItemsEditor->show();
}

bool TMainWindow::EditFont(TFont& font)
{
    QFont shown(ToQString(font.Name()));
    shown.setPointSize(std::max(1, font.Size()));
    shown.setBold(font.Style() & FontStyleBit(TFontStyle::fsBold));
    shown.setItalic(font.Style() & FontStyleBit(TFontStyle::fsItalic));
    shown.setUnderline(font.Style() & FontStyleBit(TFontStyle::fsUnderline));
    shown.setStrikeOut(font.Style() & FontStyleBit(TFontStyle::fsStrikeOut));
    QFontDialog dialog(shown, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    QFont chosen = dialog.selectedFont();
    font.SetName(FromQString(chosen.family()));
    if (chosen.pointSize() > 0) font.SetSize(chosen.pointSize());
    uint32_t style = 0;
    if (chosen.bold()) style |= FontStyleBit(TFontStyle::fsBold);
    if (chosen.italic()) style |= FontStyleBit(TFontStyle::fsItalic);
    if (chosen.underline()) style |= FontStyleBit(TFontStyle::fsUnderline);
    if (chosen.strikeOut()) style |= FontStyleBit(TFontStyle::fsStrikeOut);
    font.SetStyle(style);
    return true;
}

void TMainWindow::EditMenu(TMenu& menu, IDesigner*)
{
    if (FMenuEditor && FMenuEditor->Menu() == &menu) {
        FMenuEditor->raise();
        FMenuEditor->activateWindow();
        return;
    }
    delete FMenuEditor;
    FMenuEditor = new TMenuEditorWindow(menu, this);
    FMenuEditor->AddItem = [this](TComponent* holder, int index) -> TMenuItem* {
        TMenuItem* added = nullptr;
        try {
            added = As<TMenuItem>(Form().Add(TMenuItem::StaticClass(), holder, {}, [&](TComponent* item) {
                auto* made = As<TMenuItem>(item);
                made->SetParentComponent(holder);
                TMenuItem* parent = made->Parent();
                parent->Remove(made);
                parent->Insert(index, made);
                made->SetCaption(made->Name());  // as the platforms' menu designers name a new item
            }));
        } catch (const std::exception& e) {
            ReportException(this, e);
        }
        return added;
    };
    FMenuEditor->DeleteItem = [this](TMenuItem* item) {
        try {
            Form().Delete(u"Delete " + item->Name(), {item});
        } catch (const std::exception& e) {
            ReportException(this, e);
        }
    };
    FMenuEditor->MoveItem = [this](TMenuItem* item, int by) {
        Step(u"Move " + item->Name() + (by < 0 ? u" Up" : u" Down"), {item}, [&] {
            TMenuItem* parent = item->Parent();
            int at = parent->IndexOf(item);
            parent->Remove(item);
            parent->Insert(at + by, item);
        });
    };
    connect(FMenuEditor, &TMenuEditorWindow::ItemSelected, this, [this](TComponent* item) {
        if (item) Select({item});
    });
    FMenuEditor->show();
}

bool TMainWindow::ConfirmDiscard()
{
    if (!Form().Modified()) return true;
    QString name = Form().Untitled() ? QStringLiteral("Untitled") : QFileInfo(QString::fromStdString(Form().FileName())).fileName();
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
    // Each form with unsaved changes is shown while it is asked about.
    for (TOpenForm* form : Forms()) {
        if (!form->Modified()) continue;
        Activate(form);
        if (!ConfirmDiscard()) return event->ignore();
    }
    event->accept();
}

void TMainWindow::FillWindowMenu()
{
    FWindowMenu->clear();
    for (TOpenForm* form : Forms()) {
        QString name = form->Untitled() ? QStringLiteral("Untitled") : QFileInfo(QString::fromStdString(form->FileName())).fileName();
        QAction* action = FWindowMenu->addAction(name + (form->Modified() ? QStringLiteral(" *") : QString()), this,
                                                 [this, form] { Activate(form); });
        action->setCheckable(true);
        action->setChecked(form == FActive);
    }
    if (FWindowMenu->isEmpty()) FWindowMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
}
