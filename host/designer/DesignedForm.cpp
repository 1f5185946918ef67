#include "designer/DesignedForm.h"

#include "DesignSession.h"
#include "rtl/SysUtils.h"

TDesignedForm::TDesignedForm()
{
    FDesigner.OnModified = [this] { DesignerModified(); };
}

TDesignedForm::~TDesignedForm()
{
    FDesigner.OnModified = nullptr;
}

TComponent* TDesignedForm::Root() const
{
    return FDocument ? FDocument->Root() : nullptr;
}

const std::string& TDesignedForm::FileName() const
{
    static const std::string none;
    return FDocument ? FDocument->FileName() : none;
}

void TDesignedForm::Open(const std::string& fileName)
{
    std::unique_ptr<TFormDocument> document = TFormDocument::Open(fileName);
    Replace(std::move(document));
    FCurrent = FSaved = FDocument->Text();
    FUndo.clear();
    FRedo.clear();
    Changed();
}

void TDesignedForm::Close()
{
    Replace(nullptr);
    FCurrent.clear();
    FSaved.clear();
    FUndo.clear();
    FRedo.clear();
    Changed();
}

void TDesignedForm::Replace(std::unique_ptr<TFormDocument> document)
{
    if (FDocument && OnReplacing) OnReplacing();
    FDesigner.SetRoot(nullptr);
    FDocument = std::move(document);
    if (FDocument) FindDataBesideForm(*FDocument);
    FDesigner.SetRoot(Root());
}

void TDesignedForm::Save()
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    FDocument->Save();
    FCurrent = FSaved = FDocument->Text();
    Changed();
}

void TDesignedForm::SaveAs(const std::string& fileName)
{
    if (!FDocument) throw EInvalidOperation(u"No form is open");
    FDocument->SaveAs(fileName);
    FindDataBesideForm(*FDocument);
    FCurrent = FSaved = FDocument->Text();
    Changed();
}

void TDesignedForm::DesignerModified()
{
    if (!FDocument) return;
    std::string text = FDocument->Text();
    if (text != FCurrent) {
        FUndo.push_back(std::move(FCurrent));
        FRedo.clear();
        FCurrent = std::move(text);
    }
    Changed();
}

void TDesignedForm::Undo()
{
    Step(FUndo, FRedo);
}

void TDesignedForm::Redo()
{
    Step(FRedo, FUndo);
}

void TDesignedForm::Step(std::vector<std::string>& from, std::vector<std::string>& to)
{
    if (from.empty()) return;
    // Read first: should the text not read back, the form and both histories stay as they are.
    std::unique_ptr<TFormDocument> document = TFormDocument::FromText(from.back(), FDocument->FileName());
    Replace(std::move(document));
    to.push_back(std::move(FCurrent));
    FCurrent = std::move(from.back());
    from.pop_back();
    Changed();
}

void TDesignedForm::Changed()
{
    FDesigner.SetModified(FDocument && FCurrent != FSaved);
    if (OnChanged) OnChanged();
}
