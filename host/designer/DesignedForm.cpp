/*
 * Keeps one form as a live document together with text snapshots of it, and treats a difference
 * between snapshots as the only evidence of a change. Edits reach the history through the
 * designer's notification, Record or ChangeText, and Recorded then pushes the previous text for
 * undo. Opening, closing, undo and redo swap the whole document through Replace, so component
 * pointers taken earlier must not be used afterwards. These paths end in Changed, which works out
 * the modified state anew and tells the listener.
 */
#include "designer/DesignedForm.h"

#include "DesignSession.h"
#include "db/SQLiteDataSet.h"
#include "rtl/SysUtils.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char NewFormText[] = "object Form1: TForm\r\n  Caption = 'Form1'\r\nend\r\n";
const String UnnamedStep = u"Change";

// Whether this user can't write the file: its permissions say so (even to root, for
// whom the mark is all there is) or the system refuses.
bool IsReadOnlyFile(const std::string& fileName)
{
    // A file whose status can't be read counts as writable here.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(fileName.c_str(), W_OK) != 0;
}

// The SQLite data sets of Owner, directly or through the components it owns, whose relative
// DatabaseName finds a file where they read now but none in Folder.
void CollectDataLeftBehind(TComponent* owner, const std::filesystem::path& folder, std::vector<TSQLiteDataSet*>& found)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        auto* dataSet = Is<TSQLiteDataSet>(component);
        if (dataSet && !dataSet->DatabaseName().empty() && dataSet->DatabaseName().find(u'\0') == String::npos) {
            std::filesystem::path name(StringToUtf8(dataSet->DatabaseName()));
            std::error_code ignored;
            // With an error code passed, a failing lookup counts as a file that isn't there
            // instead of throwing.
            if (name.is_relative() && std::filesystem::is_regular_file(StringToUtf8(dataSet->DatabasePath()), ignored) &&
                !std::filesystem::exists(folder / name, ignored))
                found.push_back(dataSet);
        }
        CollectDataLeftBehind(component, folder, found);
    }
}

}  // namespace

TDesignedForm::TDesignedForm()
{
    FDesigner.OnModified = [this] { DesignerModified(); };
}

TDesignedForm::~TDesignedForm()
{
    // The histories and texts are declared after FDesigner and so are destroyed before it; a
    // notification during its destruction would reach dead members.
    FDesigner.OnModified = nullptr;
}

TComponent* TDesignedForm::Root() const
{
    return FDocument ? FDocument->Root() : nullptr;
}

std::string TDesignedForm::FileName() const
{
    return FDocument && !FUntitled ? FDocument->FileName() : std::string();
}

void TDesignedForm::Open(const std::string& fileName)
{
    // The document is read while the arguments are evaluated, so a failure leaves before Start
    // touches the present form.
    Start(TFormDocument::Open(fileName), false, IsReadOnlyFile(fileName));
}

void TDesignedForm::OpenUntitled(const std::string& fileName)
{
    Start(TFormDocument::Open(fileName), true, false);
}

void TDesignedForm::New()
{
    Start(TFormDocument::FromText(NewFormText), true, false);
}

void TDesignedForm::Revert()
{
    if (!FDocument || FUntitled) throw EInvalidOperation(u"The form has no file to revert to");
    Open(FDocument->FileName());
}

void TDesignedForm::Start(std::unique_ptr<TFormDocument> document, bool untitled, bool readOnly)
{
    Replace(std::move(document));
    FUntitled = untitled;
    FReadOnly = readOnly;
    // Both texts come from the same call, so a form just started counts as unmodified, even an
    // untitled one.
    FCurrent = FSaved = FDocument->Text();
    FUndo.clear();
    FRedo.clear();
    Changed();
}

void TDesignedForm::Close()
{
    Replace(nullptr);
    FUntitled = FReadOnly = false;
    FCurrent.clear();
    FSaved.clear();
    FUndo.clear();
    FRedo.clear();
    Changed();
}

void TDesignedForm::Replace(std::unique_ptr<TFormDocument> document)
{
    // The order matters: listeners and then the designer let go while the old components still
    // exist, because assigning FDocument destroys the old document.
    if (FDocument && OnReplacing) OnReplacing();
    FDesigner.SetRoot(nullptr);
    FDocument = std::move(document);
    // A new form has no folder to find data in.
    if (FDocument && !FDocument->FileName().empty()) FindDataBesideForm(*FDocument);
    FDesigner.SetRoot(Root());
}

void TDesignedForm::Save()
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    if (FUntitled) throw EInvalidOperation(u"The form has no file yet: save it under a name");
    if (FReadOnly)
        throw EInvalidOperation(Utf8ToString(FDocument->FileName()) + u" is read-only: save the form under another name");
    FDocument->Save();
    FCurrent = FSaved = FDocument->Text();
    Changed();
}

void TDesignedForm::SaveAs(const std::string& fileName)
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    // A copy of a template saved in another folder would lose the template's databases:
    // it names them by their paths, as an undo step of its own, taken back if the save fails.
    std::vector<TSQLiteDataSet*> leftBehind;
    // Made absolute first, since a bare file name has an empty parent path. A data set naming
    // "data.db" is collected when that file is found now but the target folder has none.
    if (FUntitled && !FDocument->FileName().empty())
        CollectDataLeftBehind(Root(), std::filesystem::absolute(fileName).parent_path(), leftBehind);
    if (!leftBehind.empty()) {
        String step = u"Set ";
        for (TSQLiteDataSet* dataSet : leftBehind) step += (dataSet == leftBehind.front() ? u"" : u", ") + dataSet->Name() + u".DatabaseName";
        Change(step, [&] {
            for (TSQLiteDataSet* dataSet : leftBehind) dataSet->SetDatabaseName(dataSet->DatabasePath());
        });
    }
    try {
        FDocument->SaveAs(fileName);
    } catch (...) {
        if (!leftBehind.empty()) {
            // Undo moves the renaming step to the redo list, where it is dropped so that it can't
            // be redone. It also makes the components anew, so the pointers in leftBehind are dead
            // from here.
            Undo();
            FRedo.pop_back();
        }
        throw;
    }
    FUntitled = false;
    FReadOnly = false;
    FindDataBesideForm(*FDocument);
    FCurrent = FSaved = FDocument->Text();
    Changed();
}

void TDesignedForm::Change(const String& name, const std::function<void()>& change)
{
    // Restores the surrounding step's name and flag on return and on a throw, so a Change may run
    // inside another.
    struct TOuter {
        TDesignedForm& Form;
        String Name;
        bool Recorded;
        ~TOuter() { Form.FStepName = Name, Form.FStepRecorded = Recorded; }
    };
    {
        TOuter outer{*this, FStepName, FStepRecorded};
        FStepName = name;
        FStepRecorded = false;
        try {
            change();
        } catch (...) {
            // What was changed before the throw stays in the form, so it is recorded to remain
            // undoable.
            Record(name);
            throw;
        }
        Record(name);
    }
}

void TDesignedForm::Record(const String& name)
{
    if (!FDocument) return;
    std::string text = FDocument->Text();
    // Equal when the notifications have already recorded everything, so no second step appears.
    if (text == FCurrent) return;
    Recorded(std::move(text), name);
    Changed();
}

void TDesignedForm::ChangeText(const String& name, const std::string& text)
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    // Parsed before Replace, so text that doesn't read leaves the form and history alone.
    std::unique_ptr<TFormDocument> document = TFormDocument::FromText(text, FDocument->FileName());
    document->TakeFileOf(*FDocument);
    Replace(std::move(document));
    Recorded(FDocument->Text(), name);
    Changed();
}

void TDesignedForm::DesignerModified()
{
    if (!FDocument) return;
    std::string text = FDocument->Text();
    if (text != FCurrent) Recorded(std::move(text), FStepName.empty() ? UnnamedStep : FStepName);
    Changed();
}

void TDesignedForm::Recorded(std::string text, const String& name)
{
    // Within one Change every notification after the first adds to the same step.
    if (!FStepRecorded) FUndo.push_back({std::move(FCurrent), name});
    // Inside a Change, notifications taking the text from A to B to C push only A, and one undo
    // returns there. Outside, the name is empty, the flag stays false and each differing
    // notification becomes its own step.
    FStepRecorded = !FStepName.empty();
    FRedo.clear();
    FCurrent = std::move(text);
}

String TDesignedForm::UndoName() const
{
    return FUndo.empty() ? String() : FUndo.back().Name;
}

String TDesignedForm::RedoName() const
{
    return FRedo.empty() ? String() : FRedo.back().Name;
}

void TDesignedForm::Undo()
{
    Step(FUndo, FRedo);
}

void TDesignedForm::Redo()
{
    Step(FRedo, FUndo);
}

void TDesignedForm::Step(std::vector<TStep>& from, std::vector<TStep>& to)
{
    if (from.empty()) return;
    // Read first: should the text not read back, the form and both histories stay as they are.
    std::unique_ptr<TFormDocument> document = TFormDocument::FromText(from.back().Text, FDocument->FileName());
    document->TakeFileOf(*FDocument);
    Replace(std::move(document));
    // With A on the undo list and B current, undo puts B on the redo list under the same name and
    // makes A current; redo runs the same exchange backwards.
    to.push_back({std::move(FCurrent), from.back().Name});
    FCurrent = std::move(from.back().Text);
    from.pop_back();
    Changed();
}

void TDesignedForm::Changed()
{
    // Comparing texts means that undoing back to the saved state clears the modified mark.
    FDesigner.SetModified(FDocument && FCurrent != FSaved);
    if (OnChanged) OnChanged();
}
