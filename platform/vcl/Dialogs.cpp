#include "vcl/Dialogs.h"

namespace {

TOpenDialogHandler& OpenDialogHandler()
{
    static TOpenDialogHandler handler;
    return handler;
}

}  // namespace

TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler Handler)
{
    std::swap(OpenDialogHandler(), Handler);
    return Handler;
}

QEV_DEFINE_CLASS(TOpenDialog, TComponent,
                 {Property(u"Filter", TypeInfoString(), &TOpenDialog::Filter, &TOpenDialog::SetFilter),
                  Property(u"FilterIndex", TypeInfoInteger(), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex,
                           int64_t(1)),
                  Property(u"FileName", TypeInfoString(), &TOpenDialog::FileName, &TOpenDialog::SetFileName),
                  Property(u"InitialDir", TypeInfoString(), &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir),
                  Property(u"Title", TypeInfoString(), &TOpenDialog::Title, &TOpenDialog::SetTitle)})

bool TOpenDialog::Execute()
{
    // A copy, so that a handler may replace itself while it runs.
    TOpenDialogHandler handler = OpenDialogHandler();
    return handler ? handler(*this) : false;
}
