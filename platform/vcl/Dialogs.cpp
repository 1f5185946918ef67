#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

QEV_ENUM_TYPEINFO(TOpenOption)
QEV_ENUM_TYPEINFO(TOpenOptionEx)
QEV_ENUM_TYPEINFO(TFontDialogDevice)
QEV_ENUM_TYPEINFO(TFontDialogOption)
QEV_ENUM_TYPEINFO(TColorDialogOption)
QEV_ENUM_TYPEINFO(TFindOption)
QEV_ENUM_TYPEINFO(TPrintDialogOption)
QEV_ENUM_TYPEINFO(TPrintRange)
QEV_EVENT_TYPEINFO(TCloseQueryDialogEvent)
QEV_EVENT_TYPEINFO(TIncludeItemEvent)

PTypeInfo TypeInfoTOpenOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TOpenOptions", TypeInfo<TOpenOption>());
    return &info;
}

PTypeInfo TypeInfoTOpenOptionsEx()
{
    static const TTypeInfo info = SetTypeInfo(u"TOpenOptionsEx", TypeInfo<TOpenOptionEx>());
    return &info;
}

PTypeInfo TypeInfoTFontDialogOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TFontDialogOptions", TypeInfo<TFontDialogOption>());
    return &info;
}

PTypeInfo TypeInfoTColorDialogOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TColorDialogOptions", TypeInfo<TColorDialogOption>());
    return &info;
}

PTypeInfo TypeInfoTFindOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TFindOptions", TypeInfo<TFindOption>());
    return &info;
}

PTypeInfo TypeInfoTPrintDialogOptions()
{
    static const TTypeInfo info = SetTypeInfo(u"TPrintDialogOptions", TypeInfo<TPrintDialogOption>());
    return &info;
}

QEV_DEFINE_CLASS(TCommonDialog, TNonVisualComponent,
                 {Property(u"Ctl3D", &TCommonDialog::FCtl3D),
                  Property(u"HelpContext", TypeInfoInteger(), &TCommonDialog::FHelpContext),
                  Property(u"OnClose", &TCommonDialog::OnClose),
                  Property(u"OnShow", &TCommonDialog::OnShow)})

QEV_DEFINE_CLASS(TOpenDialog, TCommonDialog,
                 {Property(u"DefaultExt", &TOpenDialog::FDefaultExt),
                  Property(u"FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName),
                  Property(u"Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter),
                  Property(u"FilterIndex", TypeInfoInteger(), &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex),
                  Property(u"InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir),
                  Property(u"Options", TypeInfoTOpenOptions(), &TOpenDialog::FOptions),
                  Property(u"OptionsEx", TypeInfoTOpenOptionsEx(), &TOpenDialog::FOptionsEx),
                  Property(u"Title", &TOpenDialog::Title, &TOpenDialog::SetTitle),
                  Property(u"OnFolderChange", &TOpenDialog::OnFolderChange),
                  Property(u"OnSelectionChange", &TOpenDialog::OnSelectionChange),
                  Property(u"OnTypeChange", &TOpenDialog::OnTypeChange)})

QEV_DEFINE_CLASS(TSaveDialog, TOpenDialog)
QEV_DEFINE_CLASS(TSelectDirectoryDialog, TOpenDialog)

bool TOpenDialog::Execute()
{
    return Application()->FrontEnd().ExecuteOpenDialog(*this);
}

QEV_DEFINE_CLASS(TFontDialog, TCommonDialog,
                 {Property(u"Device", &TFontDialog::FDevice),
                  Property(u"Font", &TFontDialog::FFont),
                  Property(u"MaxFontSize", TypeInfoInteger(), &TFontDialog::FMaxFontSize),
                  Property(u"MinFontSize", TypeInfoInteger(), &TFontDialog::FMinFontSize),
                  Property(u"Options", TypeInfoTFontDialogOptions(), &TFontDialog::FOptions),
                  Property(u"OnApply", &TFontDialog::OnApply)})

QEV_DEFINE_CLASS(TColorDialog, TCommonDialog,
                 {Property(u"Color", TypeInfoTColor(), &TColorDialog::FColor),
                  Property(u"CustomColors", &TColorDialog::FCustomColors),
                  Property(u"Options", TypeInfoTColorDialogOptions(), &TColorDialog::FOptions)})

QEV_DEFINE_CLASS(TFindDialog, TCommonDialog,
                 {Property(u"FindText", &TFindDialog::FFindText),
                  Property(u"Options", TypeInfoTFindOptions(), &TFindDialog::FOptions),
                  Property(u"OnFind", &TFindDialog::OnFind)})

QEV_DEFINE_CLASS(TReplaceDialog, TFindDialog,
                 {Property(u"ReplaceText", &TReplaceDialog::FReplaceText),
                  Property(u"OnReplace", &TReplaceDialog::OnReplace)})

QEV_DEFINE_CLASS(TPrintDialog, TCommonDialog,
                 {Property(u"Collate", &TPrintDialog::FCollate),
                  Property(u"Copies", TypeInfoInteger(), &TPrintDialog::FCopies),
                  Property(u"FromPage", TypeInfoInteger(), &TPrintDialog::FFromPage),
                  Property(u"MaxPage", TypeInfoInteger(), &TPrintDialog::FMaxPage),
                  Property(u"MinPage", TypeInfoInteger(), &TPrintDialog::FMinPage),
                  Property(u"Options", TypeInfoTPrintDialogOptions(), &TPrintDialog::FOptions),
                  Property(u"PrintRange", &TPrintDialog::FPrintRange),
                  Property(u"PrintToFile", &TPrintDialog::FPrintToFile),
                  Property(u"ToPage", TypeInfoInteger(), &TPrintDialog::FToPage)})

QEV_DEFINE_CLASS(TPrinterSetupDialog, TCommonDialog)

QEV_DEFINE_CLASS(TPageSetupDialog, TCommonDialog,
                 {Property(u"MarginBottom", TypeInfoInteger(), &TPageSetupDialog::FMarginBottom),
                  Property(u"MarginLeft", TypeInfoInteger(), &TPageSetupDialog::FMarginLeft),
                  Property(u"MarginRight", TypeInfoInteger(), &TPageSetupDialog::FMarginRight),
                  Property(u"MarginTop", TypeInfoInteger(), &TPageSetupDialog::FMarginTop)})
