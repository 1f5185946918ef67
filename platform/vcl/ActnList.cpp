#include "vcl/ActnList.h"

#include "rtl/SysUtils.h"

#include <algorithm>

QEV_ENUM_TYPEINFO(THelpType)
QEV_ENUM_TYPEINFO(TActionListState)
QEV_EVENT_TYPEINFO(TActionEvent)
QEV_EVENT_TYPEINFO(THintEvent)

// ---- TBasicAction, TContainedAction ----------------------------------------------------

QEV_DEFINE_CLASS(TBasicAction, TComponent,
                 {Property(u"OnExecute", &TBasicAction::OnExecute), Property(u"OnUpdate", &TBasicAction::OnUpdate)})

QEV_DEFINE_CLASS(TContainedAction, TBasicAction,
                 {Property(u"Category", &TContainedAction::Category, &TContainedAction::SetCategory)})

TContainedAction::~TContainedAction()
{
    SetActionList(nullptr);
}

void TContainedAction::SetActionList(TCustomActionList* Value)
{
    if (Value == FActionList) return;
    if (FActionList) std::erase(FActionList->FActions, this);
    FActionList = Value;
    if (FActionList) FActionList->FActions.push_back(this);
}

TComponent* TContainedAction::GetParentComponent() const
{
    return FActionList;
}

void TContainedAction::SetParentComponent(TComponent* Value)
{
    SetActionList(Is<TCustomActionList>(Value));
}

// ---- TCustomAction --------------------------------------------------------------------

QEV_DEFINE_CLASS(TCustomAction, TContainedAction,
                 {Property(u"AutoCheck", &TCustomAction::FAutoCheck),
                  Property(u"Caption", &TCustomAction::Caption, &TCustomAction::SetCaption),
                  Property(u"Checked", &TCustomAction::Checked, &TCustomAction::SetChecked),
                  Property(u"DisableIfNoHandler", &TCustomAction::FDisableIfNoHandler),
                  Property(u"Enabled", &TCustomAction::Enabled, &TCustomAction::SetEnabled),
                  Property(u"GroupIndex", TypeInfoInteger(), &TCustomAction::FGroupIndex),
                  Property(u"HelpContext", TypeInfoInteger(), &TCustomAction::HelpContext,
                           &TCustomAction::SetHelpContext),
                  Property(u"HelpKeyword", &TCustomAction::FHelpKeyword),
                  Property(u"HelpType", &TCustomAction::FHelpType),
                  Property(u"Hint", &TCustomAction::Hint, &TCustomAction::SetHint),
                  Property(u"ImageIndex", TypeInfoInteger(), &TCustomAction::ImageIndex, &TCustomAction::SetImageIndex),
                  Property(u"ImageName", &TCustomAction::FImageName),
                  Property(u"SecondaryShortCuts", &TCustomAction::FSecondaryShortCuts),
                  Property(u"ShortCut", TypeInfoTShortCut(), &TCustomAction::ShortCut, &TCustomAction::SetShortCut),
                  Property(u"Visible", &TCustomAction::Visible, &TCustomAction::SetVisible),
                  Property(u"OnHint", &TCustomAction::FOnHint)})

QEV_DEFINE_CLASS(TAction, TCustomAction)

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

TCustomAction::~TCustomAction()
{
    // The clients hear of the action's end as of any component's: they drop their link.
    FClients.clear();
}

void TCustomAction::AddClient(TComponent* Client, TActionChangeProc Changed)
{
    RemoveClient(Client);
    FClients.emplace_back(Client, Changed);
    FreeNotification(Client);
    Changed(Client, this);
}

void TCustomAction::RemoveClient(TComponent* Client)
{
    std::erase_if(FClients, [&](const auto& c) { return c.first == Client; });
}

void TCustomAction::Notification(TComponent* Component, TOperation Operation)
{
    TContainedAction::Notification(Component, Operation);
    if (Operation == TOperation::opRemove) RemoveClient(Component);
}

void TCustomAction::Changed()
{
    for (const auto& [client, changed] : std::vector(FClients)) changed(client, this);
}

void TCustomAction::SetCaption(const String& Value)
{
    if (Value == FCaption) return;
    FCaption = Value;
    Changed();
}

void TCustomAction::SetChecked(bool Value)
{
    if (Value == FChecked) return;
    FChecked = Value;
    Changed();
}

void TCustomAction::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TCustomAction::SetHelpContext(int Value)
{
    if (Value == FHelpContext) return;
    FHelpContext = Value;
    Changed();
}

void TCustomAction::SetHint(const String& Value)
{
    if (Value == FHint) return;
    FHint = Value;
    Changed();
}

void TCustomAction::SetImageIndex(int Value)
{
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    Changed();
}

void TCustomAction::SetShortCut(TShortCut Value)
{
    if (Value == FShortCut) return;
    FShortCut = Value;
    Changed();
}

void TCustomAction::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

// ---- TCustomActionList ----------------------------------------------------------------

QEV_DEFINE_CLASS(TCustomActionList, TNonVisualComponent,
                 {Property(u"Images", &TCustomActionList::FImages),
                  Property(u"State", &TCustomActionList::FState),
                  Property(u"OnChange", &TCustomActionList::OnChange),
                  Property(u"OnExecute", &TCustomActionList::OnExecute),
                  Property(u"OnUpdate", &TCustomActionList::OnUpdate)})

QEV_DEFINE_CLASS(TActionList, TCustomActionList)

TCustomActionList::~TCustomActionList()
{
    for (TContainedAction* action : FActions) action->FActionList = nullptr;
}

TContainedAction* TCustomActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= ActionCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    return FActions[size_t(Index)];
}

void TCustomActionList::SetImages(TCustomImageList* Value)
{
    FImages = Value;
    FreeNotification(Value);
}
