#!/usr/bin/env python3
"""Counts what the form files keep as text of the platforms' own standard classes: objects of
a standard class that the widget library doesn't know, and properties that an object of a
standard class, or a form, keeps as the file gives them because its class doesn't publish
them or their value can't be applied (a value the type lacks, a reference to a component
that isn't there).

    bench/kept_standard.py [--qevplan build/bin/qevplan] [--top N] DIR|FILE...

It runs `qevplan inspect --verbose` on each .dfm and .lfm file, which names each part kept
as text with its line, and finds each object's class in the file. Objects of other
libraries' classes (and what they keep) are not counted: they are kept on purpose.
"""

import argparse
import collections
import os
import re
import subprocess
import sys

# The classes of the two platforms' standard palettes and units (the VCL's Standard,
# Additional, Win32, System, Dialogs, Data Access, Data Controls, Win 3.1 and Samples pages;
# the LCL's Standard, Additional, Common Controls, Dialogs, Misc, System, Data Controls, Data
# Access and LazControls pages), their collection and sub-component classes that files name
# as objects, the standard actions and the field classes of data access.
STANDARD = set("""
TForm TFrame TDataModule TCustomForm
TMainMenu TPopupMenu TMenuItem TLabel TEdit TMemo TButton TCheckBox TRadioButton TListBox
TComboBox TScrollBar TGroupBox TRadioGroup TPanel TActionList TAction TToggleBox
TBitBtn TSpeedButton TMaskEdit TStringGrid TDrawGrid TImage TShape TBevel TScrollBox
TCheckListBox TSplitter TStaticText TControlBar TApplicationEvents TValueListEditor
TLabeledEdit TColorBox TColorListBox TCategoryButtons TButtonGroup TDockTabSet TTabSet
TActionManager TActionMainMenuBar TActionToolBar TCustomizeDlg TFlowPanel TGridPanel
TStackPanel TCardPanel TCard TRelativePanel TLinkLabel TBalloonHint TTaskDialog
TTabControl TPageControl TTabSheet TImageList TRichEdit TTrackBar TProgressBar TUpDown
THotKey TAnimate TDateTimePicker TMonthCalendar TTreeView TListView THeaderControl
TStatusBar TToolBar TToolButton TCoolBar TPageScroller TComboBoxEx TTrayIcon
TTimer TPaintBox TMediaPlayer TOleContainer TDdeClientConv TDdeClientItem TDdeServerConv
TDdeServerItem TOpenDialog TSaveDialog TOpenPictureDialog TSavePictureDialog TOpenTextFileDialog
TSaveTextFileDialog TFontDialog TColorDialog TPrintDialog TPrinterSetupDialog TFindDialog
TReplaceDialog TPageSetupDialog TFileOpenDialog TFileSaveDialog TSelectDirectoryDialog
TTabbedNotebook TNotebook TPage THeader TFileListBox TDirectoryListBox TDriveComboBox
TFilterComboBox TOutline TSpinButton TSpinEdit TFloatSpinEdit TCalendar TGauge TColorGrid
TDirectoryOutline TActivityIndicator TToggleSwitch TSearchBox TSplitView TNumberBox
TImageCollection TVirtualImageList TVirtualImage TButtonedEdit TControlList TControlListButton
TDataSource TClientDataSet TDataSetProvider TTable TQuery TStoredProc TDatabase TSession
TBatchMove TUpdateSQL TNestedTable TSQLQuery TSQLTransaction TSQLite3Connection TDbf
TBufDataset TMemDataset TFixedFormatDataSet TSdfDataSet TCSVDataset TSQLConnector
TDBGrid TDBNavigator TDBText TDBEdit TDBMemo TDBImage TDBListBox TDBComboBox TDBCheckBox
TDBRadioGroup TDBLookupListBox TDBLookupComboBox TDBRichEdit TDBCtrlGrid TDBChart
TDBCalendar TDBGroupBox TDBDateEdit TDBDateTimePicker
TField TStringField TWideStringField TIntegerField TSmallintField TLargeintField TWordField
TAutoIncField TFloatField TCurrencyField TBCDField TFMTBCDField TBooleanField TDateField
TTimeField TDateTimeField TSQLTimeStampField TBytesField TVarBytesField TBlobField TMemoField
TWideMemoField TGraphicField TGuidField TVariantField TAggregateField TADTField TArrayField
TDataSetField TReferenceField TInterfaceField TIDispatchField TShortintField TByteField
TLongWordField TExtendedField TSingleField TTimeStampOffsetField
TEditCut TEditCopy TEditPaste TEditSelectAll TEditUndo TEditDelete TWindowClose
TWindowCascade TWindowTileHorizontal TWindowTileVertical TWindowMinimizeAll TWindowArrange
THelpContents THelpTopicSearch THelpOnHelp THelpContextAction TFileOpen TFileOpenWith
TFileSaveAs TFilePrintSetup TFilePageSetup TFileRun TFileExit TSearchFind TSearchFindNext
TSearchReplace TSearchFindFirst TRichEditBold TRichEditItalic TRichEditUnderline
TRichEditStrikeOut TRichEditBullets TRichEditAlignLeft TRichEditAlignRight
TRichEditAlignCenter TListControlCopySelection TListControlDeleteSelection
TListControlSelectAll TListControlClearSelection TListControlMoveSelection
TColorSelect TFontEdit TPrintDlg TBrowseForFolder TBrowseURL TDownLoadURL TSendMail
TDataSetFirst TDataSetPrior TDataSetNext TDataSetLast TDataSetInsert TDataSetDelete
TDataSetEdit TDataSetPost TDataSetCancel TDataSetRefresh
TCheckGroup TEditButton TFileNameEdit TDirectoryEdit TDateEdit TTimeEdit TCalcEdit
TFloatSpinEditEx TSpinEditEx TListFilterEdit TTreeFilterEdit TShellTreeView TShellListView
TArrow TButtonPanel TDividerBevel TExtendedNotebook TPairSplitter TPairSplitterSide
TColorButton TCheckComboBox TFilterComboBox TXMLPropStorage TIniPropStorage TIdleTimer
TLazVirtualStringTree TEditButton TComboBoxEx TCheckListBoxEx TShellComboBox TTIPropertyGrid
TChart TApplicationProperties TAsyncProcess TProcess
""".split())

# The layout properties, which the layout of each platform owns; counted apart.
LAYOUT = re.compile(r"^(AutoSize|Margins|AlignWithMargins|Padding|Constraints|Explicit|DesignSize|AnchorSide|"
                    r"BorderSpacing|ChildSizing|ClientWidth|ClientHeight)")

OBJECT = re.compile(rb"^\s*(object|inherited|inline)\s+(?:([A-Za-z_][\w]*)\s*:\s*)?([A-Za-z_][\w.]*)")
KEPT_CLASS = re.compile(r": Line \d+: Class (\w+) not found: \w* keeps its properties as text$")
KEPT_PROP = re.compile(r": Line \d+: (?:Error reading )?(\w*)\.([\w.\[\]]+)(?:: | )")
ITEM_INDEX = re.compile(r"\[\d+\]")


def objects_by_line(path):
    """The class of each object of the file by its name (upper case), and the root's class."""
    by_name, root = {}, None
    with open(path, "rb") as f:
        for line in f:
            m = OBJECT.match(line)
            if m:
                cls = m.group(3).decode("latin-1")
                by_name.setdefault((m.group(2) or b"").decode("latin-1").upper(), cls)
                root = root or cls
    return by_name, root or ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--qevplan", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "qevplan"))
    parser.add_argument("--top", type=int, default=40)
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()

    files = []
    for path in args.paths:
        if os.path.isdir(path):
            files += sorted(os.path.join(path, n) for n in os.listdir(path) if n.lower().endswith((".dfm", ".lfm")))
        else:
            files.append(path)

    objects, properties, layout = collections.Counter(), collections.Counter(), collections.Counter()
    for path in files:
        result = subprocess.run([args.qevplan, "inspect", "--verbose", path], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        by_name, root = objects_by_line(path)
        for line in result.stderr.decode("utf-8", "replace").splitlines():
            m = KEPT_CLASS.search(line)
            if m:
                if m.group(1) in STANDARD:
                    objects[m.group(1)] += 1
                continue
            m = KEPT_PROP.search(line)
            if not m:
                continue
            # Items of a collection are counted together: Panels[].Style.
            owner, prop = m.group(1), ITEM_INDEX.sub("[]", m.group(2))
            cls = by_name.get(owner.upper(), "")
            if cls == root or cls not in STANDARD:
                if cls != root:
                    continue
                cls = "(form)"
            key = "%s.%s" % (cls, prop)
            (layout if LAYOUT.match(prop) else properties)[key] += 1

    total = sum(objects.values()) + sum(properties.values()) + sum(layout.values())
    print("%d files: %d standard objects and properties kept as text" % (len(files), total))
    print("  objects of standard classes: %d" % sum(objects.values()))
    print("  properties of standard classes: %d" % sum(properties.values()))
    print("  layout properties: %d" % sum(layout.values()))
    for title, counter in (("objects", objects), ("properties", properties), ("layout", layout)):
        print("\n%s:" % title)
        for key, n in counter.most_common(args.top):
            print("  %6d  %s" % (n, key))


if __name__ == "__main__":
    sys.exit(main())
