// A design session: what the command line and the Qt designer share. It loads the design
// package through the host, opens one form file, finds properties by path and saves.
#pragma once

#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "FormDocument.h"

#include <iosfwd>
#include <memory>
#include <string>

// The package built beside the running program, or installed with it.
std::string DefaultPackagePath();

// A form names its database relative to its own folder, so the two can move together:
// points the form's SQLite data sets at the folder of the document's file.
void FindDataBesideForm(TFormDocument& document);

class TDesignSession {
public:
    // Puts the classes of the platform and the planner in the class list for the reader.
    TDesignSession();
    // Closes the form and unloads the package, in that order; errors of the package's
    // finalisation are lost here, Close reports them.
    ~TDesignSession();
    void Close();
    TDesignSession(const TDesignSession&) = delete;
    TDesignSession& operator=(const TDesignSession&) = delete;

    // Loads the package (one at a time); EPackageError as LoadDesignPackage.
    TDesignPackage* LoadPackage(const std::string& fileName = DefaultPackagePath());
    void UnloadPackage();
    TDesignPackage* Package() const { return FPackage; }

    // Opens a form file for designing; the designer's modified flag starts clear.
    void OpenForm(const std::string& fileName);
    // The same for a document already made (from text read elsewhere: standard input).
    void OpenForm(std::unique_ptr<TFormDocument> form);
    void CloseForm();
    TFormDocument* Form() const { return FForm.get(); }
    TComponent* Root() const;
    TDesigner& Designer() { return FDesigner; }
    bool Modified() const { return FDesigner.IsModified(); }
    // Writes the form back (as TFormDocument::Save) and clears the modified flag; false
    // when the file held the form's text already and was left alone.
    bool SaveForm();

    // The root, then each component it owns followed by those that one owns (an inline
    // frame's): every object of the form file.
    std::vector<TComponent*> Components() const;
    // The root by its name, or a component it owns (or an inline frame inside it owns);
    // EPropertyError when there is none.
    TComponent* FindComponent(StringView name) const;
    // "COMPONENT.PROP[.SUBPROP…]": a component (of an inline frame: "FRAME.COMPONENT"), then
    // published properties through their editors; "Items[2]" steps into an item of a
    // collection property. EPropertyError
    // naming the part of the path that does not exist.
    TIntf<IProperty> FindProperty(StringView path);

private:
    TDesignPackage* FPackage = nullptr;
    std::unique_ptr<TFormDocument> FForm;
    TDesigner FDesigner;
};

// Says what reading the form found that it keeps as the file gives it: one line with the
// count ("qevplan: FILE: …; --verbose lists them"), or with Verbose a line for each.
void ReportProblems(std::ostream& out, const std::string& fileName, const std::vector<String>& problems, bool verbose);

// The editor behind an IProperty that the host made.
TPropertyEditor* EditorOf(const TIntf<IProperty>& prop);
// The collection that a property holds, or nullptr.
TCollection* CollectionOf(const TIntf<IProperty>& prop);
