/*
 * Registers the open dialog's properties under their published names and leaves running it to the
 * application's front end, which is handed the dialog and answers with a yes or no.
 */
#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

// FilterIndex gives 1 as its default, the value FFilterIndex starts with; keep the two the same.
QEV_DEFINE_CLASS(TOpenDialog, TComponent,
                 {Property(u"Filter", TypeInfoString(), &TOpenDialog::Filter, &TOpenDialog::SetFilter),
                  Property(u"FilterIndex", TypeInfoInteger(), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex,
                           int64_t(1)),
                  Property(u"FileName", TypeInfoString(), &TOpenDialog::FileName, &TOpenDialog::SetFileName),
                  Property(u"InitialDir", TypeInfoString(), &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir),
                  Property(u"Title", TypeInfoString(), &TOpenDialog::Title, &TOpenDialog::SetTitle)})

bool TOpenDialog::Execute()
{
    return Application()->FrontEnd().ExecuteOpenDialog(*this);
}
