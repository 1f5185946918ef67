// The form being designed: its document, its designer and the history of its changes.
// Every change the designer hears of is kept as the text the form would be saved as,
// under the name of the step that made it ("Set Header.Color", "Move Button1"); undo and
// redo make the components anew from such a text, so they bring back everything (values,
// pictures, items), and saving afterwards writes just that text.
#pragma once

#include "designide/DesignIntf.h"
#include "FormDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDesignedForm {
public:
    TDesignedForm();
    ~TDesignedForm();
    TDesignedForm(const TDesignedForm&) = delete;
    TDesignedForm& operator=(const TDesignedForm&) = delete;

    // Opens a form file; on failure (EFOpenError, EReadError) the form before stays open.
    // A file this user may not write opens read-only.
    void Open(const std::string& fileName);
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
    TDesigner& Designer() { return FDesigner; }
    // The file the form is saved to; empty for an untitled form.
    std::string FileName() const;
    bool Untitled() const { return FUntitled; }
    bool ReadOnly() const { return FReadOnly; }
    // Whether the form differs from the file it was last opened from or saved to.
    bool Modified() const { return FDesigner.IsModified(); }

    // Saves through the document's atomic writer; on failure the form stays modified.
    // An untitled or read-only form raises EInvalidOperation: it needs SaveAs.
    void Save();
    void SaveAs(const std::string& fileName);

    // Runs Change as one undo step called Name: what the designer hears of meanwhile, and
    // what differs afterwards, is recorded under that name.
    void Change(const String& name, const std::function<void()>& change);
    // Makes the form anew from Text as one step called Name (a paste); EReadError when
    // the text doesn't read, and then nothing changed.
    void ChangeText(const String& name, const std::string& text);
    // Records what changed without the designer's notification (the design surface
    // moved a control) as a step called Name; nothing when nothing changed.
    void Record(const String& name);

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The names of the steps that Undo and Redo would take back or make again.
    String UndoName() const;
    String RedoName() const;
    void Undo();
    void Redo();

    // After every change: an editor's, an undo, a redo, an open.
    std::function<void()> OnChanged;
    // Before the components go (a close, or an undo or redo that makes them anew), so that
    // views let go of them; OnChanged follows when new ones are there.
    std::function<void()> OnReplacing;

private:
    struct TStep {
        std::string Text;  // the form's text on the far side of the step
        String Name;
    };
    void Start(std::unique_ptr<TFormDocument> document, bool untitled, bool readOnly);
    void DesignerModified();
    void Recorded(std::string text, const String& name);
    void Replace(std::unique_ptr<TFormDocument> document);
    void Step(std::vector<TStep>& from, std::vector<TStep>& to);
    void Changed();

    std::unique_ptr<TFormDocument> FDocument;
    TDesigner FDesigner;
    bool FUntitled = false;
    bool FReadOnly = false;
    String FStepName;            // the name of the step being made, while Change runs
    bool FStepRecorded = false;  // whether that step is on the undo list already
    std::string FCurrent;  // the form's text as it is now
    std::string FSaved;    // its text in the file
    std::vector<TStep> FUndo, FRedo;
};
