// A form open for designing, the one model that the command line and the designer share:
// its document, the designer that its editors report to, its file and the rules of saving
// it, and the history of its changes as commands (DesignCommands.h). A change is taken as
// what it did to the objects it concerns, so nothing makes the form's text but a save.
#pragma once

#include "DesignCommands.h"
#include "FormDocument.h"

#include "designide/DesignIntf.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TOpenForm {
public:
    TOpenForm();
    ~TOpenForm();
    TOpenForm(const TOpenForm&) = delete;
    TOpenForm& operator=(const TOpenForm&) = delete;

    // Opens a form file; on failure (EFOpenError, EReadError) the form before stays open.
    // A file this user may not write opens read-only.
    void Open(const std::string& fileName);
    // The same for a document already made (from text read elsewhere: standard input).
    void Open(std::unique_ptr<TFormDocument> document);
    // Opens a form file as a new form that has no file yet (a template such as the
    // example): its data is found beside the template, but Save never writes there.
    void OpenUntitled(const std::string& fileName);
    // A new empty form without a file.
    void New();
    // Reads the form's file again, forgetting every change and the history.
    void Revert();
    void Close();
    bool IsOpen() const { return FDocument != nullptr; }
    TFormDocument* Document() const { return FDocument.get(); }
    // The root component, nullptr when no form is open.
    TComponent* Root() const;
    // What the editors of the form report to. A change they report outside a step (the
    // command line's editors) marks the form modified without an undo step.
    TDesigner& Designer() { return FDesigner; }
    // The file the form is saved to; empty for an untitled form.
    std::string FileName() const;
    bool Untitled() const { return FUntitled; }
    bool ReadOnly() const { return FReadOnly; }
    // Whether the form differs from the file it was last opened from or saved to.
    bool Modified() const;

    // Writes the form through the document's careful save, building its text once; false
    // when the file held that text already. An untitled form raises EInvalidOperation: it
    // needs SaveAs; the careful save refuses a read-only file. On failure the form stays
    // modified.
    bool Save();
    // Saves under another name. An untitled copy of a template saved into another folder
    // first has its components name the data they would no longer find there (an undo
    // step of its own, taken back if the save fails).
    void SaveAs(const std::string& fileName);

    // Runs Change as one undo step called Name. Objects are what it changes: their values
    // (deep: Items takes collections' items too) and their places on the form; the bounds of
    // every control are watched, which a layout may change. A change that follows with the
    // same non-empty MergeKey (typing into one value again) joins the step before it.
    // What Change raises passes on, after what it changed until then is recorded.
    void Change(const String& name, const std::vector<TPersistent*>& objects, const std::function<void()>& change,
                bool items = false, const String& mergeKey = {});
    // The same begun and ended apart, for a change made over many events (a drag). Another
    // Change meanwhile joins it; its objects are added to the step's.
    void BeginChange(const String& name, const std::vector<TPersistent*>& objects, bool items = false,
                     const String& mergeKey = {});
    void EndChange();
    // Puts back what the change begun did, recording nothing.
    void CancelChange();
    bool Changing() const { return FStep != nullptr; }

    // A new component of Cls inside Parent (a container of the form, or the form) at At, of
    // its class's size, named and captioned as the platform names new components (Button1),
    // as the step "Add Button1". Place puts one that is no control where it was dropped.
    TComponent* Add(TClass cls, TComponent* parent, TPoint at, const std::function<void(TComponent*)>& place = {});
    // New components read from the objects inside the root of Objects (a pasted text's,
    // named apart from the form's) into Parent, as the step Name; returns those read into
    // Parent itself.
    std::vector<TComponent*> AddObjects(const String& name, TFormFile& objects, TComponent* parent);
    // Takes Components off the form, with what they hold, as the step Name (an undo puts
    // them back, with the references to them). A component that an ancestor brings
    // (csAncestor), which the form's file can't record the removal of, refuses the whole
    // deletion with EComponentError saying why; CheckDelete raises what Delete would.
    void Delete(const String& name, const std::vector<TComponent*>& components);
    void CheckDelete(const std::vector<TComponent*>& components) const;

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The names of the steps that Undo and Redo would take back or make again.
    String UndoName() const;
    String RedoName() const;
    // The names of every step that Undo can take back, the earliest first.
    std::vector<String> UndoNames() const;
    void Undo();
    void Redo();

    // After every change, undo, redo, save and open, with what it touched.
    std::function<void(const TFormChange& change)> OnChanged;
    // Before the components go (a close, or an open of another file), so that views let go
    // of them.
    std::function<void()> OnReplacing;

private:
    struct TStep;
    void Start(std::unique_ptr<TFormDocument> document, bool untitled, bool readOnly);
    void Replace(std::unique_ptr<TFormDocument> document);
    void ClearHistory();
    void Push(std::unique_ptr<TDesignCommand> command);
    void DesignerModified();
    void Notify(const TFormChange& change);
    void AddToStep(const std::vector<TPersistent*>& objects);
    std::unique_ptr<TCommandPart> FinishStep();
    // Components of the step renamed: what the form keeps as text naming them names them anew.
    void FollowRenames(const TStep& step, TCommandPart& part);
    void FindData(const std::vector<TComponent*>& components);
    // What deleting Components takes off the form, the first Tops of them the ones asked for.
    std::vector<TComponent*> Going(const std::vector<TComponent*>& components, size_t& tops) const;

    std::unique_ptr<TFormDocument> FDocument;
    TDesigner FDesigner;
    bool FUntitled = false;
    bool FReadOnly = false;
    std::vector<std::unique_ptr<TDesignCommand>> FUndo, FRedo;
    // How many undo steps the form had when last saved or opened; NoSavedState when that
    // state is no longer in the history.
    static constexpr size_t NoSavedState = size_t(-1);
    size_t FSaved = 0;
    bool FUnrecorded = false;  // an editor changed the form outside a step
    std::unique_ptr<TStep> FStep;
};
