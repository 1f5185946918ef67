// The designer's main window: the form's components in a list and on the design surface,
// the object inspector with its filter, the File menu (new, open, recent files, save, save
// as, revert), the Edit menu (named undo and redo steps, cut, copy and paste as form text
// on the system clipboard, delete) and each component editor's verbs on a right-click
// menu. It loads the design package when it is made and unloads it when it goes, and
// while it lives the package's dialogs appear in real windows.
#pragma once

#include "DesignSession.h"
#include "OpenForm.h"
#include "designer/Arrange.h"
#include "designer/ItemsEditorWindow.h"
#include "designer/MenuEditorWindow.h"
#include "designer/QtModalDriver.h"
#include "vcl/Dialogs.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class TComponentTree;
class QMenu;
class TDesignSurface;
class TObjectInspector;

class TMainWindow : public QMainWindow, private IDesignFrontEnd {
    Q_OBJECT
public:
    // Raises EPackageError when the package can't be loaded.
    explicit TMainWindow(const std::string& packageFile = DefaultPackagePath());
    ~TMainWindow() override;

    // Opens a form file; EFOpenError or EReadError when it can't be read, and the form
    // before stays open.
    void OpenForm(const std::string& fileName);
    // The form a person named when starting the designer: on failure the error is shown
    // in a window and on standard error, and false returned.
    bool OpenStartForm(const std::string& fileName);
    // A form file as a new untitled form (the example): saving asks where.
    void OpenUntitled(const std::string& fileName);
    void NewForm();
    // Saves to the form's file; an untitled or read-only form, or a save that fails, asks
    // for another name (through the Save As dialog). False when nothing was saved.
    bool Save();
    bool SaveAs(const std::string& fileName);
    // Asks for a file name and saves there; false when cancelled or failed.
    bool SaveAsDialog();
    // Reads the file again after asking; nothing when the form has no file.
    void Revert();
    void Undo();
    void Redo();

    // The Edit menu's commands on the selected components (the form itself excluded). A
    // paste goes into the one selected container (else onto the form); At (on the design
    // surface) puts it into the container there, under the mouse.
    void CopySelection();
    void CutSelection();
    void PasteComponents(const QPoint* at = nullptr);
    void DeleteSelection();

    // The form the views show, of the forms open at once.
    TOpenForm& Form() const { return *FActive; }
    std::vector<TOpenForm*> Forms() const;
    // Shows Form, one of Forms, in the views.
    void Activate(TOpenForm* form);
    // Closes the form the views show, after asking about unsaved changes; another open one
    // is shown then.
    void CloseForm();
    TObjectInspector* Inspector() const { return FInspector; }
    // The inspector's Events page.
    TObjectInspector* EventInspector() const { return FEvents; }
    QLineEdit* InspectorFilter() const { return FFilter; }
    TDesignSurface* Surface() const { return FSurface; }
    // The menus, by their titles without the mnemonic ("Format").
    QMenu* Menu(const QString& title) const;
    TComponentTree* ComponentTree() const { return FComponentTree; }
    // The open window of the collection editor, or nullptr.
    TItemsEditorWindow* ItemsEditor() const { return FItemsEditor; }
    // The open menu designer, or nullptr.
    TMenuEditorWindow* MenuEditor() const { return FMenuEditor; }
    QAction* UndoAction() const { return FUndoAction; }
    QAction* RedoAction() const { return FRedoAction; }
    // The files opened or saved lately, the latest first (kept in the user's settings).
    QStringList RecentFiles() const;
    // A run that only takes pictures leaves the person's recent files as they were.
    void SetRemembersFiles(bool remembers) { FRemembersFiles = remembers; }
    // The folders where the units and form files of inherited forms and frames are looked
    // for besides the form's and its projects' (kept in the user's settings), for the forms
    // opened from then on.
    QStringList UnitPaths() const;
    void SetUnitPaths(const QStringList& folders);

    // What the inspector shows, the list highlights and the surface marks.
    void Select(const TDesignerSelections& selection);
    const TDesignerSelections& Selection() const { return FSelection; }
    // The Format menu's commands on the selected components that lie in the first one's
    // parent, each one step.
    void Arrange(TArrangement arrangement);
    void BringToFront();
    void SendToBack();
    // The tab order of the selected container's controls (else of the selected control's
    // parent, else of the form), in its dialog; the order it keeps is one step.
    void EditTabOrder();
    // Selects what holds the selection: a control's parent, an item's component, the form.
    void SelectParent();
    // The form as it runs, in a window of its own until it is closed: a form of its own made
    // from the designed one's components, its events unbound.
    void PreviewForm();
    // Puts the components into Container where they lie on the form, or at its top-left
    // corner where they would not show there, as one step.
    void MoveInto(const std::vector<TComponent*>& components, TComponent* container);
    // A double-click on the component: its component editor's Edit.
    void EditComponent(TComponent* component);
    // The right-click menu of Component: its editor's verbs, then the Edit commands.
    QMenu* ContextMenu(TComponent* component);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void FillRecentMenu();
    void AddRecentFile(const std::string& fileName);
    TOpenForm* AddForm();
    TOpenForm* PlaceForNewForm();
    // A form was opened in Form: the views show it.
    void Opened(TOpenForm* form);
    TOpenForm* FormOf(const std::string& fileName) const;
    void FillWindowMenu();
    void ShowMenuEditorAgain();
    void FormChanged(const TFormChange& change);
    void FormReplacing();
    void SelectFirst();
    void FillComponentTree();
    void UpdateTitle();
    // The design host's collection editor, in the items editor window.
    void EditCollection(TCollectionEditor& editor) override;
    // Qt's font dialog on the font's name, size and style.
    bool EditFont(TFont& font) override;
    // The menu designer window, whose changes are steps of the form.
    void EditMenu(TMenu& menu, IDesigner* designer) override;
    void SurfaceClicked(TComponent* component, bool toggle);
    // Surface: where on the design surface the menu was asked for (a paste from it goes there).
    void ShowContextMenu(TComponent* component, QPoint globalPos, const QPoint* surface = nullptr);
    // Deletes the selected components as the step "Verb Names".
    void DeleteComponents(const String& stepVerb);
    // Runs Change as the undo step Name on Objects (their items too when Items), reporting
    // what it raises.
    void Step(const String& name, const std::vector<TPersistent*>& objects, const std::function<void()>& change,
              bool items = false);
    // The selected components other than the form.
    std::vector<TComponent*> SelectedComponents() const;
    // Asks before unsaved changes are lost; false when the user keeps them.
    bool ConfirmDiscard();

    // The session goes last: it unloads the package, whose editors everything else holds.
    TDesignSession FSession;
    // The forms open, and the one the views show (never null: a window without a form has
    // one that is not open).
    std::vector<std::unique_ptr<TOpenForm>> FForms;
    TOpenForm* FActive = nullptr;
    TQtModalDriver FDriver;  // the widget library's front end
    TDesignFrontEndScope FDesignFrontEnd{*this};

    TDesignerSelections FSelection;
    std::vector<String> FSelectedNames;  // kept while the views let go of the components
    std::optional<QPoint> FPasteAt;      // where on the surface the open context menu was asked for
    TObjectInspector* FInspector;
    TObjectInspector* FEvents;
    QLineEdit* FFilter;
    TDesignSurface* FSurface;
    TComponentTree* FComponentTree;
    QLabel* FReadOnlyLabel;
    QPointer<TItemsEditorWindow> FItemsEditor;
    QPointer<TMenuEditorWindow> FMenuEditor;
    QMenu* FRecentMenu = nullptr;
    QMenu* FWindowMenu = nullptr;
    QAction* FSaveAction = nullptr;
    QAction* FRevertAction = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FRedoAction = nullptr;
    QAction* FCutAction = nullptr;
    QAction* FCopyAction = nullptr;
    QAction* FPasteAction = nullptr;
    QAction* FDeleteAction = nullptr;
    bool FRemembersFiles = true;
    bool FNewComponents = true;  // the surface and the list show other components than the form's
};
