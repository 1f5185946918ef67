// The form being designed: its document, its designer and the history of its changes.
// Every change the designer hears of is kept as the text the form would be saved as;
// undo and redo make the components anew from such a text, so they bring back
// everything (values, pictures, items), and saving afterwards writes just that text.
#pragma once

#include "designide/DesignIntf.h"
#include "vcl/Streaming.h"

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
    void Open(const std::string& fileName);
    void Close();
    bool IsOpen() const { return FDocument != nullptr; }
    TFormDocument* Document() const { return FDocument.get(); }
    // The root component, nullptr when no form is open.
    TComponent* Root() const;
    TDesigner& Designer() { return FDesigner; }
    const std::string& FileName() const;
    // Whether the form differs from the file it was last opened from or saved to.
    bool Modified() const { return FDesigner.IsModified(); }

    // Saves through the document's atomic writer; on failure the form stays modified.
    void Save();
    void SaveAs(const std::string& fileName);

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    void Undo();
    void Redo();

    // After every change: an editor's, an undo, a redo, an open.
    std::function<void()> OnChanged;
    // Before the components go (a close, or an undo or redo that makes them anew), so that
    // views let go of them; OnChanged follows when new ones are there.
    std::function<void()> OnReplacing;

private:
    void DesignerModified();
    void Replace(std::unique_ptr<TFormDocument> document);
    void Step(std::vector<std::string>& from, std::vector<std::string>& to);
    void Changed();

    std::unique_ptr<TFormDocument> FDocument;
    TDesigner FDesigner;
    std::string FCurrent;  // the form's text as it is now
    std::string FSaved;    // its text in the file
    std::vector<std::string> FUndo, FRedo;
};
