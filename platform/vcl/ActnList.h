// Actions and action lists: a program's commands, each with its caption, short cut, image,
// enabled and checked state, shared by the controls and menu items linked to it.
#pragma once

#include "vcl/ImgList.h"

#include <utility>
#include <vector>

QEV_ENUM(THelpType, int, htKeyword, htContext)
QEV_ENUM(TActionListState, int, asNormal, asSuspended, asSuspendedEnabled)

class TBasicAction;
class TCustomAction;
class TCustomActionList;

QEV_EVENT(TActionEvent, void(TBasicAction* Action, bool& Handled))
QEV_EVENT(THintEvent, void(String& HintStr, bool& CanShow))

// A command that something executes.
class TBasicAction : public TComponent {
    QEV_DECLARE_CLASS(TBasicAction)
public:
    using TComponent::TComponent;

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;
};

// An action of an action list, which holds it in the form file (its Category groups it in
// the list's editor).
class TContainedAction : public TBasicAction {
    QEV_DECLARE_CLASS(TContainedAction)
public:
    using TBasicAction::TBasicAction;
    ~TContainedAction() override;

    TCustomActionList* ActionList() const { return FActionList; }
    void SetActionList(TCustomActionList* Value);
    const String& Category() const { return FCategory; }
    void SetCategory(const String& Value) { FCategory = Value; }

    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

private:
    friend class TCustomActionList;
    String FCategory;
    TCustomActionList* FActionList = nullptr;
};

// What a control or menu item linked to an action does when the action's shared
// properties change: it takes them.
using TActionChangeProc = void (*)(TComponent* Client, const TCustomAction* Action);

// An action with what its clients show: a control or menu item whose Action it is takes its
// Caption, Checked, Enabled, HelpContext, Hint, ImageIndex, ShortCut and Visible when linked
// (keeping, while the form is read, what the file gave it) and whenever they change here;
// a client's value equal to its action's is the action's to write.
class TCustomAction : public TContainedAction {
    QEV_DECLARE_CLASS(TCustomAction)
public:
    explicit TCustomAction(TComponent* AOwner = nullptr);
    ~TCustomAction() override;

    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value);
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // The clients linked to this action, told of each change.
    void AddClient(TComponent* Client, TActionChangeProc Changed);
    void RemoveClient(TComponent* Client);

protected:
    void Notification(TComponent* Component, TOperation Operation) override;

private:
    void Changed();
    std::vector<std::pair<TComponent*, TActionChangeProc>> FClients;
    String FCaption, FHint, FImageName, FHelpKeyword;
    int FHelpContext = 0, FImageIndex = -1, FGroupIndex = 0;
    TShortCut FShortCut = 0;
    THelpType FHelpType = THelpType::htKeyword;
    bool FChecked = false, FEnabled = true, FVisible = true, FAutoCheck = false, FDisableIfNoHandler = true;
    TStringList FSecondaryShortCuts;
    THintEvent FOnHint;
};

class TAction : public TCustomAction {
    QEV_DECLARE_CLASS(TAction)
public:
    using TCustomAction::TCustomAction;
};

// The actions of a form, in their order; Images gives their ImageIndex a picture.
class TCustomActionList : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TCustomActionList)
public:
    using TNonVisualComponent::TNonVisualComponent;
    ~TCustomActionList() override;

    int ActionCount() const { return int(FActions.size()); }
    TContainedAction* Actions(int Index) const;
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value);

    TNotifyEvent OnChange;
    TActionEvent OnExecute;
    TActionEvent OnUpdate;

private:
    friend class TContainedAction;
    std::vector<TContainedAction*> FActions;
    TCustomImageList* FImages = nullptr;
    TActionListState FState = TActionListState::asNormal;
};

class TActionList : public TCustomActionList {
    QEV_DECLARE_CLASS(TActionList)
public:
    using TCustomActionList::TCustomActionList;
};
