// The designer's main window: the form's components in a list and on the design surface,
// the object inspector, the File menu (open, save, save as) and undo and redo of changes.
// It loads the design package when it is made and unloads it when it goes, and while it
// lives the package's dialogs appear in real windows.
#pragma once

#include "DesignSession.h"
#include "designer/DesignedForm.h"
#include "designer/ItemsEditorWindow.h"
#include "designer/QtModalDriver.h"
#include "vcl/Dialogs.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QListWidget;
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
    // Through the document's atomic writer; false (after telling the user) on failure.
    bool Save();
    bool SaveAs(const std::string& fileName);
    void Undo();
    void Redo();

    TDesignedForm& Form() { return FForm; }
    TObjectInspector* Inspector() const { return FInspector; }
    TDesignSurface* Surface() const { return FSurface; }
    QListWidget* ComponentList() const { return FComponentList; }
    // The open window of the collection editor, or nullptr.
    TItemsEditorWindow* ItemsEditor() const { return FItemsEditor; }

    // What the inspector shows, the list highlights and the surface marks.
    void Select(const TDesignerSelections& selection);
    const TDesignerSelections& Selection() const { return FSelection; }
    // A double-click on the component: its component editor's Edit.
    void EditComponent(TComponent* component);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void FormChanged();
    void FormReplacing();
    void FillComponentList();
    void UpdateTitle();
    // The design host's collection editor, in the items editor window.
    void EditCollection(TCollectionEditor& editor) override;
    void SurfaceClicked(TComponent* component, bool toggle);
    // Asks before unsaved changes are lost; false when the user keeps them.
    bool ConfirmDiscard();

    // The session goes last: it unloads the package, whose editors everything else holds.
    TDesignSession FSession;
    TDesignedForm FForm;
    TQtModalDriver FDriver;  // the widget library's front end
    TDesignFrontEndScope FDesignFrontEnd{*this};

    TDesignerSelections FSelection;
    std::vector<String> FSelectedNames;  // kept across an undo, which makes new components
    TObjectInspector* FInspector;
    TDesignSurface* FSurface;
    QListWidget* FComponentList;
    QPointer<TItemsEditorWindow> FItemsEditor;
    QAction* FSaveAction = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FRedoAction = nullptr;
    bool FFillingList = false;
    bool FNewComponents = true;  // the surface and the list show other components than the form's
};
