// The widget library's objects of classes that the class list doesn't know
// (formfile/UnknownClasses.h): an object that the file gives a Width or a Height is a
// TUnknownControl, a TWinControl, so that the known controls inside it have their parent; the
// root of a form of a user's own class is a TGenericRoot, a form with what a form lacks kept
// as text.
#pragma once

#include "formfile/UnknownClasses.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"

#include <memory>
#include <string>

class TUnknownControl : public TWinControl, public TKeepsProperties {
public:
    TUnknownControl(String className, TKeptSet kept);
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    using TKeepsProperties::Kept;
    TKeptProperties& Kept() override { return FKept; }
    bool ReadsBounds() const override { return true; }
    // Set anew, the kept Align and layout properties lay the control out.
    void KeptChanged() override;
    // The alignment is kept as the file gives it, never written from the control's.
    TAlign DefaultAlign() const override { return Align(); }
    // Lays the control out by its kept Align, as the platform lays out every control; when
    // it is read and when it is set anew. Without one, a class named like the platform's
    // tool bars, status bars, button panels or splitters is aligned as they are.
    void FollowKeptAlign();
    // Lays the control out by the layout properties every control has (Anchors, the anchor
    // sides, border spacing, constraints, margins, child sizing, padding, the client size)
    // as its file gives them; they stay the file's text. Once the form is read, and when
    // one is set anew. A value that doesn't fit is left out of the layout. Whether any applied.
    bool FollowKeptLayout();
    void Loaded() override;

    // Inside a control its parent is that control; inside an unknown component, that one.
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TKeptProperties FKept;
    TComponent* FHolder = nullptr;  // a parent that isn't a control
};

// The root of a form whose class is not registered (a user's own form class): a form that
// answers to the file's class name, so that the form's properties apply and its controls
// have their parent; the properties a form doesn't have (its class's own) are kept as text.
class TGenericRoot : public TForm, public TKeepsProperties {
public:
    explicit TGenericRoot(String className, TKeptSet kept = {});
    ~TGenericRoot() override;
    static TClass StaticClass();
    TClass ClassType() const override { return FKept.Class(); }
    using TKeepsProperties::Kept;
    TKeptProperties& Kept() override { return FKept; }

private:
    TKeptProperties FKept;
};

// The root for Node, whose class the class list lacks: a TGenericRoot that keeps the
// properties whose name a form doesn't publish.
TGenericRoot* CreateGenericRoot(const TFormObject& node, const std::shared_ptr<const std::string>& text);
