// The common dialogs. How a dialog reaches the user is up to the front end
// (IVclFrontEnd in Forms.h): the Qt designer shows a real file dialog, the command line and
// tests answer it themselves, and without a front end every dialog is cancelled. The other
// dialogs are the components a form designer shows and a form file stores.
#pragma once

#include "vcl/Graphics.h"

QEV_ENUM(TOpenOption, int, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
         ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware,
         ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog,
         ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden,
         ofNoResolveLinks, ofViewDetail, ofAutoPreview)
PTypeInfo TypeInfoTOpenOptions();
QEV_ENUM(TOpenOptionEx, int, ofExNoPlacesBar)
PTypeInfo TypeInfoTOpenOptionsEx();
QEV_ENUM(TFontDialogDevice, int, fdScreen, fdPrinter, fdBoth)
QEV_ENUM(TFontDialogOption, int, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel,
         fdNoOEMFonts, fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
         fdScalableOnly, fdApplyButton)
PTypeInfo TypeInfoTFontDialogOptions();
QEV_ENUM(TColorDialogOption, int, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor)
PTypeInfo TypeInfoTColorDialogOptions();
QEV_ENUM(TFindOption, int, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
         frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord, frShowHelp,
         frEntireScope, frHideEntireScope, frPromptOnReplace, frHidePromptOnReplace)
PTypeInfo TypeInfoTFindOptions();
QEV_ENUM(TPrintDialogOption, int, poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile)
PTypeInfo TypeInfoTPrintDialogOptions();
QEV_ENUM(TPrintRange, int, prAllPages, prSelection, prPageNums)

QEV_EVENT_NAME(TCloseQueryDialogEvent)
QEV_EVENT_NAME(TIncludeItemEvent)

// What every common dialog has: a place on the form, and events for showing and closing.
class TCommonDialog : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TCommonDialog)
public:
    using TNonVisualComponent::TNonVisualComponent;

    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

private:
    int FHelpContext = 0;
    bool FCtl3D = true;
};

class TOpenDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TOpenDialog)
public:
    using TCommonDialog::TCommonDialog;

    // Pairs of description and patterns, all separated by bars:
    // "Bitmaps (*.bmp)|*.bmp|All files|*".
    const String& Filter() const { return FFilter; }
    void SetFilter(const String& value) { FFilter = value; }
    // The pair shown first, counting from 1.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value) { FFileName = value; }
    const String& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const String& value) { FInitialDir = value; }
    const String& Title() const { return FTitle; }
    void SetTitle(const String& value) { FTitle = value; }
    const String& DefaultExt() const { return FDefaultExt; }

    // Runs the dialog modally through the installed front end.
    virtual bool Execute();

    TNotifyEvent OnFolderChange;
    TNotifyEvent OnSelectionChange;
    TNotifyEvent OnTypeChange;

private:
    String FFilter, FFileName, FInitialDir, FTitle, FDefaultExt;
    int FFilterIndex = 1;
    uint32_t FOptions = 1u << int(TOpenOption::ofHideReadOnly) | 1u << int(TOpenOption::ofEnableSizing);
    uint8_t FOptionsEx = 0;
};

class TSaveDialog : public TOpenDialog {
    QEV_DECLARE_CLASS(TSaveDialog)
public:
    using TOpenDialog::TOpenDialog;
};

// Lazarus's dialog that picks a folder.
class TSelectDirectoryDialog : public TOpenDialog {
    QEV_DECLARE_CLASS(TSelectDirectoryDialog)
public:
    using TOpenDialog::TOpenDialog;
};

class TFontDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TFontDialog)
public:
    using TCommonDialog::TCommonDialog;
    TFont* Font() { return &FFont; }

    TNotifyEvent OnApply;

private:
    TFont FFont;
    int FMinFontSize = 0, FMaxFontSize = 0;
    TFontDialogDevice FDevice = TFontDialogDevice::fdScreen;
    uint32_t FOptions = 1u << int(TFontDialogOption::fdEffects);
};

class TColorDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TColorDialog)
public:
    using TCommonDialog::TCommonDialog;

private:
    TColor FColor = clBlack;
    TStringList FCustomColors;
    uint8_t FOptions = 0;
};

class TFindDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TFindDialog)
public:
    using TCommonDialog::TCommonDialog;

    TNotifyEvent OnFind;

private:
    String FFindText;
    uint32_t FOptions = 1u << int(TFindOption::frDown);
};

class TReplaceDialog : public TFindDialog {
    QEV_DECLARE_CLASS(TReplaceDialog)
public:
    using TFindDialog::TFindDialog;

    TNotifyEvent OnReplace;

private:
    String FReplaceText;
};

class TPrintDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TPrintDialog)
public:
    using TCommonDialog::TCommonDialog;

private:
    int FCopies = 0, FFromPage = 0, FToPage = 0, FMinPage = 0, FMaxPage = 0;
    uint8_t FOptions = 0;
    TPrintRange FPrintRange = TPrintRange::prAllPages;
    bool FCollate = false, FPrintToFile = false;
};

class TPrinterSetupDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TPrinterSetupDialog)
public:
    using TCommonDialog::TCommonDialog;
};

class TPageSetupDialog : public TCommonDialog {
    QEV_DECLARE_CLASS(TPageSetupDialog)
public:
    using TCommonDialog::TCommonDialog;

private:
    int FMarginLeft = 0, FMarginTop = 0, FMarginRight = 0, FMarginBottom = 0;
};
