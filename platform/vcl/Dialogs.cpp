#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

QEV_DEFINE_CLASS(TOpenDialog, TComponent,
                 {Property(u"Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter),
                  Property(u"FilterIndex", TypeInfoInteger(), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex),
                  Property(u"FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName),
                  Property(u"InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir),
                  Property(u"Title", &TOpenDialog::Title, &TOpenDialog::SetTitle)})

bool TOpenDialog::Execute()
{
    return Application()->FrontEnd().ExecuteOpenDialog(*this);
}
