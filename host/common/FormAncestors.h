// The ancestors of a form file: the form files that an "inherited" root (visual form
// inheritance) and an "inline" frame inherit from, found as the IDE finds them, read only.
//
// The ancestor's class is the one the form's unit (the .pas or .pp beside the form, of the
// same name) declares the form's class to derive from; a frame's is the frame's own class.
// A form file of that class is the one beside a unit that declares it (Unit1.pas declaring
// TForm1 has Unit1.dfm or Unit1.lfm beside it), looked for in the form's folder, in the unit
// paths given (SetUnitPaths), and, when the form's unit is beside it, in the projects around
// the form: every folder of the tree of a project file (.dpr, .dproj, .lpr, .lpi, .lpk) in the
// form's folder or above it, and the folders it names for its units (without a project, the
// tree of the folder above the form's). Where two units declare the class, the one that the
// form's unit uses is taken. An ancestor may inherit in turn, up to MaxAncestorDepth files.
// The folders are looked in, in that order, only as far as the answer needs; what each holds
// is listed once for all the forms a process opens, and listed again when it changed.
//
// What can't be found is said once per class, with where it was looked for; the form then
// opens with what its own file holds. Lazarus writes "inline" for parts of components that
// are no frames (a TSynEdit's gutter parts): in a .lfm, an inline object whose class no unit
// declares with a form file is taken to be one of those, and nothing is said.
#pragma once

#include "formfile/ComponentReader.h"
#include "formfile/FormFile.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int MaxAncestorDepth = 32;

// Folders to look for units in besides those of the form and its projects (--unit-path,
// the designer's setting), for every form opened from now on.
void SetUnitPaths(std::vector<std::string> folders);
const std::vector<std::string>& UnitPaths();

class TFormAncestors {
public:
    // The ancestors of the form file FileName (whose folder and unit they are looked for from).
    explicit TFormAncestors(std::string fileName);
    ~TFormAncestors();
    TFormAncestors(const TFormAncestors&) = delete;
    TFormAncestors& operator=(const TFormAncestors&) = delete;

    // The ancestors' objects of Node, an "inherited" root or an "inline" object of the form
    // file FileName (the form's or an ancestor's), the furthest first; none when it has none
    // or they can't be found (said in Problems).
    std::vector<TAncestorLevel> LevelsOf(const TFormObject& node, const std::string& fileName);
    // For reading the form: what the policy's AncestorsOf gives for the form's own objects.
    std::vector<TAncestorLevel> LevelsOf(const TFormObject& node) { return LevelsOf(node, FFileName); }

    // What could not be found, and (once MakeInstances ran) what the ancestors' files keep
    // unapplied, one "Line N: …" text each, after the ancestor's file ("BaseForm.dfm, Line N: …").
    const std::vector<String>& Problems() const { return FProblems; }

    // Once the form is read into Root (Read: what ReadComponents gave): its components as
    // their ancestors alone make them, to tell what the form's own file changes of them.
    void MakeInstances(TComponent* root, const std::vector<TReadComponent>& read);
    // The component as its ancestors make it, else nullptr; and the root that one's
    // references are written against.
    const TComponent* AncestorOf(const TComponent* component) const;
    static const TComponent* InstanceRootOf(const TComponent* ancestor);

private:
    struct TAncestorFile;
    struct TUnitIndex;
    TAncestorFile* Load(const std::string& formFile, int line, const std::string& fileName);
    std::string FindForm(const String& className, const std::string& usingUnit, const std::string& fileName);
    std::vector<TAncestorLevel> FindLevels(const TFormObject& node, const std::string& fileName);
    TComponent* MakeInstance(const TAncestorLevel& level, bool frame);
    void Say(int line, const std::string& fileName, const String& what);
    String FileText(const std::string& fileName) const;

    std::string FFileName;
    std::unique_ptr<TUnitIndex> FUnits;
    std::map<std::string, std::unique_ptr<TAncestorFile>> FFiles;  // by path
    std::vector<std::string> FLoaded;                              // their paths in the order read
    std::map<const TFormObject*, std::vector<TAncestorLevel>> FLevels;
    std::vector<std::string> FLoading;  // the chain being read, against cycles
    std::vector<String> FProblems;
    std::vector<String> FSaid;  // the classes said to be missing, in upper case
    // The instances, made from the files above (which they refer to), so gone before them.
    const TComponent* FRoot = nullptr;
    std::unique_ptr<TComponent> FRootInstance;
    std::map<const TComponent*, std::unique_ptr<TComponent>> FFrameInstances;  // by the form's frame
};
