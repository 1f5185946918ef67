#include "vcl/StdActns.h"

#include "vcl/ComCtrls.h"

QEV_EVENT_TYPEINFO(TBeforeBrowseEvent)

QEV_DEFINE_CLASS(TEditAction, TAction)
QEV_DEFINE_CLASS(TEditCut, TEditAction)
QEV_DEFINE_CLASS(TEditCopy, TEditAction)
QEV_DEFINE_CLASS(TEditPaste, TEditAction)
QEV_DEFINE_CLASS(TEditSelectAll, TEditAction)
QEV_DEFINE_CLASS(TEditUndo, TEditAction)
QEV_DEFINE_CLASS(TEditDelete, TEditAction)
QEV_DEFINE_CLASS(TWindowClose, TAction)
QEV_DEFINE_CLASS(TWindowCascade, TAction)
QEV_DEFINE_CLASS(TWindowTileHorizontal, TAction)
QEV_DEFINE_CLASS(TWindowTileVertical, TAction)
QEV_DEFINE_CLASS(TWindowMinimizeAll, TAction)
QEV_DEFINE_CLASS(TWindowArrange, TAction)
QEV_DEFINE_CLASS(THelpContents, TAction)
QEV_DEFINE_CLASS(THelpTopicSearch, TAction)
QEV_DEFINE_CLASS(THelpOnHelp, TAction)
QEV_DEFINE_CLASS(THelpContextAction, TAction)
QEV_DEFINE_CLASS(TFileExit, TAction)

namespace {

// The dialog part of a dialog action, published as Dialog.
template <class A>
TPropInfo DialogProperty()
{
    using D = std::remove_pointer_t<decltype(std::declval<A>().Dialog())>;
    TPropInfo prop;
    prop.Name = u"Dialog";
    prop.PropType = D::StaticClass()->ClassTypeInfo();
    prop.Get = [](const TObject* o) { return TValue(static_cast<TObject*>(static_cast<const A*>(o)->Dialog())); };
    return prop;
}

}  // namespace

QEV_DEFINE_CLASS(TFileOpen, TAction,
                 {DialogProperty<TFileOpen>(), RareProperty(u"UseDefaultApp", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BeforeExecute", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnAccept", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnCancel", TypeInfo<TNotifyEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TFileSaveAs, TAction,
                 {DialogProperty<TFileSaveAs>(), RareProperty(u"BeforeExecute", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnAccept", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnCancel", TypeInfo<TNotifyEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TFilePrintSetup, TAction, {DialogProperty<TFilePrintSetup>()})
QEV_DEFINE_CLASS(TFilePageSetup, TAction, {DialogProperty<TFilePageSetup>()})
QEV_DEFINE_CLASS(TSearchFind, TAction, {DialogProperty<TSearchFind>()})
QEV_DEFINE_CLASS(TSearchReplace, TAction, {DialogProperty<TSearchReplace>()})
QEV_DEFINE_CLASS(TSearchFindFirst, TAction, {DialogProperty<TSearchFindFirst>()})
QEV_DEFINE_CLASS(TColorSelect, TAction, {DialogProperty<TColorSelect>()})
QEV_DEFINE_CLASS(TFontEdit, TAction, {DialogProperty<TFontEdit>()})
QEV_DEFINE_CLASS(TPrintDlg, TAction, {DialogProperty<TPrintDlg>()})

QEV_DEFINE_CLASS(TValuesAction, TAction)
QEV_DEFINE_CLASS(TSearchFindNext, TValuesAction,
                 {RareProperty(u"SearchFind", TSearchFind::StaticClass()->ClassTypeInfo(), TValue())})
QEV_DEFINE_CLASS(TBrowseURL, TValuesAction,
                 {RareProperty(u"URL", TypeInfoString(), String()),
                  RareProperty(u"AfterBrowse", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"BeforeBrowse", TypeInfo<TBeforeBrowseEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TDownLoadURL, TValuesAction,
                 {RareProperty(u"Filename", TypeInfoString(), String()), RareProperty(u"URL", TypeInfoString(), String()),
                  RareProperty(u"AfterDownload", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"BeforeDownload", TypeInfo<TNotifyEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TSendMail, TValuesAction, {RareProperty(u"Text", TypeInfoString(), String())})
QEV_DEFINE_CLASS(TFileRun, TValuesAction,
                 {RareProperty(u"Directory", TypeInfoString(), String()), RareProperty(u"FileName", TypeInfoString(), String()),
                  RareProperty(u"Operation", TypeInfoString(), String()),
                  RareProperty(u"Parameters", TypeInfoString(), String())})
QEV_DEFINE_CLASS(TNextTab, TValuesAction,
                 {RareProperty(u"TabControl", TWinControl::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Wrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AfterTabChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"BeforeTabChange", TypeInfo<TNotifyEvent>(), TMethodValue())})
QEV_DEFINE_CLASS(TPreviousTab, TValuesAction,
                 {RareProperty(u"TabControl", TWinControl::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Wrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AfterTabChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"BeforeTabChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

void RegisterStandardActions()
{
    for (TClass cls :
         {TEditCut::StaticClass(), TEditCopy::StaticClass(), TEditPaste::StaticClass(), TEditSelectAll::StaticClass(),
          TEditUndo::StaticClass(), TEditDelete::StaticClass(), TWindowClose::StaticClass(), TWindowCascade::StaticClass(),
          TWindowTileHorizontal::StaticClass(), TWindowTileVertical::StaticClass(), TWindowMinimizeAll::StaticClass(),
          TWindowArrange::StaticClass(), THelpContents::StaticClass(), THelpTopicSearch::StaticClass(),
          THelpOnHelp::StaticClass(), THelpContextAction::StaticClass(), TFileExit::StaticClass(), TFileOpen::StaticClass(),
          TFileSaveAs::StaticClass(), TFilePrintSetup::StaticClass(), TFilePageSetup::StaticClass(),
          TSearchFind::StaticClass(), TSearchReplace::StaticClass(), TSearchFindFirst::StaticClass(),
          TSearchFindNext::StaticClass(), TColorSelect::StaticClass(), TFontEdit::StaticClass(), TPrintDlg::StaticClass(),
          TBrowseURL::StaticClass(), TDownLoadURL::StaticClass(), TSendMail::StaticClass(), TFileRun::StaticClass(),
          TNextTab::StaticClass(), TPreviousTab::StaticClass()})
        RegisterClass(cls);
}
