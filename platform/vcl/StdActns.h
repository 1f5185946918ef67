// The platforms' standard actions: editing, windows, help, files, search, links, dialogs and
// tabs. Each is an action with the platform's behaviour at run time; at design time an action
// of the form, some with a dialog of their own as a part (Dialog.Filter …).
#pragma once

#include "vcl/ActnList.h"
#include "vcl/Dialogs.h"

QEV_EVENT_NAME(TBeforeBrowseEvent)

class TEditAction : public TAction {
    QEV_DECLARE_CLASS(TEditAction)
public:
    using TAction::TAction;
};

class TEditCut : public TEditAction {
    QEV_DECLARE_CLASS(TEditCut)
public:
    using TEditAction::TEditAction;
};

class TEditCopy : public TEditAction {
    QEV_DECLARE_CLASS(TEditCopy)
public:
    using TEditAction::TEditAction;
};

class TEditPaste : public TEditAction {
    QEV_DECLARE_CLASS(TEditPaste)
public:
    using TEditAction::TEditAction;
};

class TEditSelectAll : public TEditAction {
    QEV_DECLARE_CLASS(TEditSelectAll)
public:
    using TEditAction::TEditAction;
};

class TEditUndo : public TEditAction {
    QEV_DECLARE_CLASS(TEditUndo)
public:
    using TEditAction::TEditAction;
};

class TEditDelete : public TEditAction {
    QEV_DECLARE_CLASS(TEditDelete)
public:
    using TEditAction::TEditAction;
};

class TWindowClose : public TAction {
    QEV_DECLARE_CLASS(TWindowClose)
public:
    using TAction::TAction;
};

class TWindowCascade : public TAction {
    QEV_DECLARE_CLASS(TWindowCascade)
public:
    using TAction::TAction;
};

class TWindowTileHorizontal : public TAction {
    QEV_DECLARE_CLASS(TWindowTileHorizontal)
public:
    using TAction::TAction;
};

class TWindowTileVertical : public TAction {
    QEV_DECLARE_CLASS(TWindowTileVertical)
public:
    using TAction::TAction;
};

class TWindowMinimizeAll : public TAction {
    QEV_DECLARE_CLASS(TWindowMinimizeAll)
public:
    using TAction::TAction;
};

class TWindowArrange : public TAction {
    QEV_DECLARE_CLASS(TWindowArrange)
public:
    using TAction::TAction;
};

class THelpContents : public TAction {
    QEV_DECLARE_CLASS(THelpContents)
public:
    using TAction::TAction;
};

class THelpTopicSearch : public TAction {
    QEV_DECLARE_CLASS(THelpTopicSearch)
public:
    using TAction::TAction;
};

class THelpOnHelp : public TAction {
    QEV_DECLARE_CLASS(THelpOnHelp)
public:
    using TAction::TAction;
};

class THelpContextAction : public TAction {
    QEV_DECLARE_CLASS(THelpContextAction)
public:
    using TAction::TAction;
};

class TFileExit : public TAction {
    QEV_DECLARE_CLASS(TFileExit)
public:
    using TAction::TAction;
};

// An action that runs a dialog of class D, its part: the file gives the dialog's properties
// as the action's (Dialog.Filter …).
template <class D>
class TDialogAction : public TAction {
public:
    explicit TDialogAction(TComponent* AOwner = nullptr) : TAction(AOwner), FDialog(new D(this))
    {
        FDialog->SetSubComponent(true);
    }
    D* Dialog() const { return FDialog; }

private:
    D* FDialog;  // owned as a component
};

class TFileOpen : public TDialogAction<TOpenDialog> {
    QEV_DECLARE_CLASS(TFileOpen)
public:
    using TDialogAction::TDialogAction;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TRareValues FRare;
};

class TFileSaveAs : public TDialogAction<TSaveDialog> {
    QEV_DECLARE_CLASS(TFileSaveAs)
public:
    using TDialogAction::TDialogAction;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TRareValues FRare;
};

class TFilePrintSetup : public TDialogAction<TPrinterSetupDialog> {
    QEV_DECLARE_CLASS(TFilePrintSetup)
public:
    using TDialogAction::TDialogAction;
};

class TFilePageSetup : public TDialogAction<TPageSetupDialog> {
    QEV_DECLARE_CLASS(TFilePageSetup)
public:
    using TDialogAction::TDialogAction;
};

class TSearchFind : public TDialogAction<TFindDialog> {
    QEV_DECLARE_CLASS(TSearchFind)
public:
    using TDialogAction::TDialogAction;
};

class TSearchReplace : public TDialogAction<TReplaceDialog> {
    QEV_DECLARE_CLASS(TSearchReplace)
public:
    using TDialogAction::TDialogAction;
};

class TSearchFindFirst : public TDialogAction<TFindDialog> {
    QEV_DECLARE_CLASS(TSearchFindFirst)
public:
    using TDialogAction::TDialogAction;
};

class TColorSelect : public TDialogAction<TColorDialog> {
    QEV_DECLARE_CLASS(TColorSelect)
public:
    using TDialogAction::TDialogAction;
};

class TFontEdit : public TDialogAction<TFontDialog> {
    QEV_DECLARE_CLASS(TFontEdit)
public:
    using TDialogAction::TDialogAction;
};

class TPrintDlg : public TDialogAction<TPrintDialog> {
    QEV_DECLARE_CLASS(TPrintDlg)
public:
    using TDialogAction::TDialogAction;
};

// The actions whose properties are plain values of their own (a link's URL, the search to
// repeat, the tabs to step through), in a block made when first set.
class TValuesAction : public TAction {
    QEV_DECLARE_CLASS(TValuesAction)
public:
    using TAction::TAction;
    const TRareValues* RareValues() const override { return &FRare; }
    TRareValues& MakeRareValues() override { return FRare; }

private:
    TRareValues FRare;
};

class TSearchFindNext : public TValuesAction {
    QEV_DECLARE_CLASS(TSearchFindNext)
public:
    using TValuesAction::TValuesAction;
};

class TBrowseURL : public TValuesAction {
    QEV_DECLARE_CLASS(TBrowseURL)
public:
    using TValuesAction::TValuesAction;
};

class TDownLoadURL : public TValuesAction {
    QEV_DECLARE_CLASS(TDownLoadURL)
public:
    using TValuesAction::TValuesAction;
};

class TSendMail : public TValuesAction {
    QEV_DECLARE_CLASS(TSendMail)
public:
    using TValuesAction::TValuesAction;
};

class TFileRun : public TValuesAction {
    QEV_DECLARE_CLASS(TFileRun)
public:
    using TValuesAction::TValuesAction;
};

class TNextTab : public TValuesAction {
    QEV_DECLARE_CLASS(TNextTab)
public:
    using TValuesAction::TValuesAction;
};

class TPreviousTab : public TValuesAction {
    QEV_DECLARE_CLASS(TPreviousTab)
public:
    using TValuesAction::TValuesAction;
};

// Puts the standard actions in the class list.
void RegisterStandardActions();
