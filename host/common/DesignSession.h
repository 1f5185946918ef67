// A design session: what the command line and the Qt designer share. It loads the design
// package through the host, opens one form file (an open form, OpenForm.h), finds
// properties by path and saves.
#pragma once

#include "designide/DesignEditors.h"
#include "designide/DesignPackages.h"
#include "OpenForm.h"

#include <iosfwd>
#include <memory>
#include <string>

// The package built beside the running program, or installed with it.
std::string DefaultPackagePath();

class TDesignSession {
public:
    // Puts the classes of the platform in the class list for the reader; a package puts its
    // own there as it loads.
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

    // Opens a form file for designing, which starts unmodified.
    void OpenForm(const std::string& fileName);
    // The same for a document already made (from text read elsewhere: standard input).
    void OpenForm(std::unique_ptr<TFormDocument> form);
    void CloseForm();
    TOpenForm& Form() { return FForm; }
    TComponent* Root() const { return FForm.Root(); }
    TDesigner& Designer() { return FForm.Designer(); }
    bool Modified() const { return FForm.Modified(); }
    // Writes the form back (as TOpenForm::Save); false when the file held the form's text
    // already and was left alone.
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
    TOpenForm FForm;
};

// Says what reading the form found that it keeps as the file gives it: one line with the
// count ("qevplan: FILE: …; --verbose lists them"), or with Verbose a line for each.
void ReportProblems(std::ostream& out, const std::string& fileName, const std::vector<String>& problems, bool verbose);

// The editor behind an IProperty that the host made.
TPropertyEditor* EditorOf(const TIntf<IProperty>& prop);
// The collection that a property holds, or nullptr.
TCollection* CollectionOf(const TIntf<IProperty>& prop);
