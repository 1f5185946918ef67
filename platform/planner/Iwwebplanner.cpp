/*
 * Defines the planner, its items and the objects of its look for the platform's property system:
 * the classes list the properties they publish with getters and setters. Those lists also drive
 * copying, as one shared template walks them for the Assign methods made here. The planner creates
 * its sub-objects in its constructor and owns them, while the item source is a plain reference
 * that Notification clears when the source goes. Where a property's entry ends in a number, it
 * repeats the field's initial value in the header, so the two have to change together.
 */
#include "planner/Iwwebplanner.h"

#include "db/SQLiteDataSet.h"
#include "planner/Iwdbwebplanner.h"

namespace {

// Copies what Source publishes into Dest, when Source is of Dest's class (or derived from
// it); anything else goes to the platform's rules.
template <class T>
bool CopyPublished(T* dest, TPersistent* source)
{
    T* from = Is<T>(source);
    // False leaves the destination untouched, so the caller can still hand the same source to
    // TPersistent::Assign.
    if (!from) return false;
    // Walks the list of T and not that of the source's own class, so a derived source gives only
    // what the destination also publishes. Going through the setters keeps each class's own rules,
    // such as empty notes leaving no string behind. A property without a setter is passed over.
    for (const TPropInfo* prop : GetPropInfos(T::StaticClass()))
        if (prop->Set) prop->Set(dest, prop->Get(from));
    return true;
}

}  // namespace

// Writes the Assign method of a class from its property list. A source of another class reaches
// TPersistent::Assign, which asks that source to write itself through AssignTo and ends in
// EConvertError unless the source's class overrides it. A field added to one of these classes is
// not copied until the class's list has a property for it.
#define QEV_ASSIGN_PUBLISHED(Class)                                 \
    void Class::Assign(TPersistent* Source)                         \
    {                                                               \
        if (!CopyPublished(this, Source)) TPersistent::Assign(Source); \
    }

// ---- Items ------------------------------------------------------------------------------

QEV_DEFINE_CLASS(TPlannerItem, TCollectionItem,
                 {Property(u"Subject", TypeInfoString(), &TPlannerItem::Subject, &TPlannerItem::SetSubject),
                  Property(u"Notes", TypeInfoString(), &TPlannerItem::Notes, &TPlannerItem::SetNotes),
                  Property(u"StartTime", TypeInfoInteger(), &TPlannerItem::StartTime, &TPlannerItem::SetStartTime),
                  Property(u"EndTime", TypeInfoInteger(), &TPlannerItem::EndTime, &TPlannerItem::SetEndTime),
                  Property(u"Position", TypeInfoInteger(), &TPlannerItem::Position, &TPlannerItem::SetPosition, int64_t(0)),
                  Property(u"Color", TypeInfoTIWColor(), &TPlannerItem::Color, &TPlannerItem::SetColor, int64_t(0xFFFFFF)),
                  Property(u"BorderColor", TypeInfoTIWColor(), &TPlannerItem::BorderColor, &TPlannerItem::SetBorderColor,
                           int64_t(0x000000)),
                  Property(u"SelectColor", TypeInfoTIWColor(), &TPlannerItem::SelectColor, &TPlannerItem::SetSelectColor,
                           int64_t(0xE6D8AD)),
                  Property(u"FontColor", TypeInfoTIWColor(), &TPlannerItem::FontColor, &TPlannerItem::SetFontColor,
                           int64_t(0x000000)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPlannerItem::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPlannerItem)

const String& TPlannerItem::Notes() const
{
    // Notes returns a reference, so the empty text needs a home that outlives the call. This one
    // string serves every item without notes.
    static const String none;
    // The reference into FNotes lasts only until the notes are emptied or the item is freed; a
    // caller that needs the text longer has to copy it.
    return FNotes ? *FNotes : none;
}

// Keeps the rule that FNotes is null exactly when the notes are empty. Setting "Call back" on a
// new item allocates the string, setting "Moved" after that reuses it, and setting an empty text
// frees it, after which Notes gives the shared empty string again.
void TPlannerItem::SetNotes(const String& value)
{
    if (value.empty()) FNotes.reset();
    else if (FNotes) *FNotes = value;
    else FNotes = std::make_unique<String>(value);
}

String TPlannerItem::DisplayName() const
{
    // The base method returns the class name, so an item without a subject still has something to
    // show in a list.
    return FSubject.empty() ? TCollectionItem::DisplayName() : FSubject;
}

// The constructor hands TPlannerItem to TCollection as the item class, and Insert creates items of
// that class. The unchecked static_casts in Add and Items depend on this.
QEV_DEFINE_CLASS(TPlannerItems, TCollection)

TPlannerItems::TPlannerItems(TPersistent* owner) : TCollection(TPlannerItem::StaticClass(), owner)
{
    // GetNamePath builds on this name: under an owner whose path is Planner1, the list is
    // Planner1.Items and its third item is Planner1.Items[2]. Without the name, or without an
    // owner, the path is just the class name.
    SetPropName(u"Items");
}

// ---- The look ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TPlannerHeader, TPersistent,
                 {Property(u"Caption", TypeInfoString(), &TPlannerHeader::Caption, &TPlannerHeader::SetCaption),
                  Property(u"Height", TypeInfoInteger(), &TPlannerHeader::Height, &TPlannerHeader::SetHeight, int64_t(24)),
                  Property(u"Visible", TypeInfoBoolean(), &TPlannerHeader::Visible, &TPlannerHeader::SetVisible, int64_t(1)),
                  Property(u"Color", TypeInfoTIWColor(), &TPlannerHeader::Color, &TPlannerHeader::SetColor, int64_t(0xD3D3D3)),
                  Property(u"FontColor", TypeInfoTIWColor(), &TPlannerHeader::FontColor, &TPlannerHeader::SetFontColor,
                           int64_t(0x000000)),
                  Property(u"LineColor", TypeInfoTIWColor(), &TPlannerHeader::LineColor, &TPlannerHeader::SetLineColor,
                           int64_t(0x808080)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPlannerHeader::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPlannerHeader)

QEV_DEFINE_CLASS(TPlannerDisplay, TPersistent,
                 {Property(u"DisplayStart", TypeInfoInteger(), &TPlannerDisplay::DisplayStart,
                           &TPlannerDisplay::SetDisplayStart, int64_t(8)),
                  Property(u"DisplayEnd", TypeInfoInteger(), &TPlannerDisplay::DisplayEnd, &TPlannerDisplay::SetDisplayEnd,
                           int64_t(18)),
                  Property(u"DisplayUnit", TypeInfoInteger(), &TPlannerDisplay::DisplayUnit,
                           &TPlannerDisplay::SetDisplayUnit, int64_t(30)),
                  Property(u"ColorActive", TypeInfoTIWColor(), &TPlannerDisplay::ColorActive,
                           &TPlannerDisplay::SetColorActive, int64_t(0xFFFFFF)),
                  Property(u"ColorNonActive", TypeInfoTIWColor(), &TPlannerDisplay::ColorNonActive,
                           &TPlannerDisplay::SetColorNonActive, int64_t(0xF5F5F5)),
                  Property(u"ColorCurrent", TypeInfoTIWColor(), &TPlannerDisplay::ColorCurrent,
                           &TPlannerDisplay::SetColorCurrent, int64_t(0xE0FFFF)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPlannerDisplay::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPlannerDisplay)

QEV_DEFINE_CLASS(TPlannerSideBar, TPersistent,
                 {Property(u"Visible", TypeInfoBoolean(), &TPlannerSideBar::Visible, &TPlannerSideBar::SetVisible, int64_t(1)),
                  Property(u"Width", TypeInfoInteger(), &TPlannerSideBar::Width, &TPlannerSideBar::SetWidth, int64_t(60)),
                  Property(u"Color", TypeInfoTIWColor(), &TPlannerSideBar::Color, &TPlannerSideBar::SetColor, int64_t(0xD3D3D3)),
                  Property(u"FontColor", TypeInfoTIWColor(), &TPlannerSideBar::FontColor, &TPlannerSideBar::SetFontColor,
                           int64_t(0x000000)),
                  Property(u"LineColor", TypeInfoTIWColor(), &TPlannerSideBar::LineColor, &TPlannerSideBar::SetLineColor,
                           int64_t(0x808080)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPlannerSideBar::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPlannerSideBar)

QEV_DEFINE_CLASS(TPositionProp, TPersistent,
                 {Property(u"Count", TypeInfoInteger(), &TPositionProp::Count, &TPositionProp::SetCount, int64_t(1)),
                  Property(u"Width", TypeInfoInteger(), &TPositionProp::Width, &TPositionProp::SetWidth, int64_t(120)),
                  Property(u"Color", TypeInfoTIWColor(), &TPositionProp::Color, &TPositionProp::SetColor, int64_t(0xFFFFFF)),
                  Property(u"LineColor", TypeInfoTIWColor(), &TPositionProp::LineColor, &TPositionProp::SetLineColor,
                           int64_t(0xC0C0C0)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPositionProp::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPositionProp)

QEV_DEFINE_CLASS(TBands, TPersistent,
                 {Property(u"Visible", TypeInfoBoolean(), &TBands::Visible, &TBands::SetVisible, int64_t(0)),
                  Property(u"PrimaryColor", TypeInfoTIWColor(), &TBands::PrimaryColor, &TBands::SetPrimaryColor,
                           int64_t(0xFFFFFF)),
                  Property(u"SecondaryColor", TypeInfoTIWColor(), &TBands::SecondaryColor, &TBands::SetSecondaryColor,
                           int64_t(0xF0F8FF)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TBands::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TBands)

QEV_DEFINE_CLASS(TPopupEdit, TPersistent,
                 {Property(u"Enabled", TypeInfoBoolean(), &TPopupEdit::Enabled, &TPopupEdit::SetEnabled, int64_t(1)),
                  Property(u"Caption", TypeInfoString(), &TPopupEdit::Caption, &TPopupEdit::SetCaption),
                  Property(u"Color", TypeInfoTIWColor(), &TPopupEdit::Color, &TPopupEdit::SetColor, int64_t(0xF5F5F5)),
                  Property(u"ButtonColor", TypeInfoTIWColor(), &TPopupEdit::ButtonColor, &TPopupEdit::SetButtonColor,
                           int64_t(0xD3D3D3)),
                  Property(u"FontColor", TypeInfoTIWColor(), &TPopupEdit::FontColor, &TPopupEdit::SetFontColor,
                           int64_t(0x000000)),
                  Property(u"ShadowColor", TypeInfoTColor(), &TPopupEdit::FShadowColor, int64_t(clGray))})

QEV_ASSIGN_PUBLISHED(TPopupEdit)

// ---- The planner ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TKAVCustomWebPlanner, TComponent,
                 {Property(u"Left", TypeInfoInteger(), &TKAVCustomWebPlanner::Left, &TKAVCustomWebPlanner::SetLeft, int64_t(0)),
                  Property(u"Top", TypeInfoInteger(), &TKAVCustomWebPlanner::Top, &TKAVCustomWebPlanner::SetTop, int64_t(0)),
                  Property(u"Width", TypeInfoInteger(), &TKAVCustomWebPlanner::Width, &TKAVCustomWebPlanner::SetWidth),
                  Property(u"Height", TypeInfoInteger(), &TKAVCustomWebPlanner::Height, &TKAVCustomWebPlanner::SetHeight),
                  Property(u"Color", TypeInfoTIWColor(), &TKAVCustomWebPlanner::Color, &TKAVCustomWebPlanner::SetColor,
                           int64_t(0xFFFFFF)),
                  Property(u"Background", TIPicture::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Background,
                           &TKAVCustomWebPlanner::SetBackground),
                  Property(u"HeaderImage", TIPicture::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::HeaderImage,
                           &TKAVCustomWebPlanner::SetHeaderImage),
                  Property(u"Header", TPlannerHeader::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Header,
                           &TKAVCustomWebPlanner::SetHeader),
                  Property(u"Display", TPlannerDisplay::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Display,
                           &TKAVCustomWebPlanner::SetDisplay),
                  Property(u"SideBar", TPlannerSideBar::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::SideBar,
                           &TKAVCustomWebPlanner::SetSideBar),
                  Property(u"Positions", TPositionProp::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Positions,
                           &TKAVCustomWebPlanner::SetPositions),
                  Property(u"Bands", TBands::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Bands,
                           &TKAVCustomWebPlanner::SetBands),
                  Property(u"PopupEdit", TPopupEdit::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::PopupEdit,
                           &TKAVCustomWebPlanner::SetPopupEdit),
                  Property(u"Items", TPlannerItems::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::Items,
                           &TKAVCustomWebPlanner::SetItems),
                  Property(u"ItemSource", TKAVDBItemSource::StaticClass()->ClassTypeInfo(), &TKAVCustomWebPlanner::ItemSource,
                           &TKAVCustomWebPlanner::SetItemSource)})

TKAVCustomWebPlanner::TKAVCustomWebPlanner(TComponent* AOwner)
    : TComponent(AOwner), FBackground(new TIPicture), FHeaderImage(new TIPicture), FHeader(new TPlannerHeader),
      FDisplay(new TPlannerDisplay), FSideBar(new TPlannerSideBar), FPositions(new TPositionProp), FBands(new TBands),
      FPopupEdit(new TPopupEdit), FItems(new TPlannerItems(this))
{
}

// The sub-objects go with their unique_ptrs in reverse order of declaration, the items first, and
// the item source, which is only referred to, is not freed. TComponent's destructor runs after
// that, tells the linked components and leaves the owner. Virtual calls made there no longer reach
// this class's Notification, so it cannot touch members that are already gone.
TKAVCustomWebPlanner::~TKAVCustomWebPlanner() = default;

// The planner does not take ownership of the source, and null is the value of a planner that has
// none.
void TKAVCustomWebPlanner::SetItemSource(TKAVDBItemSource* value)
{
    // The field is not simply assigned, because the planner must also be linked to the source to
    // hear of its end. Without that link a freed source would leave a dangling pointer here,
    // unless the planner happened to be its owner.
    SetComponentReference(FItemSource, value);
}

// Called for components inserted into or removed from this planner as their owner, and for the
// removal of components that the planner is linked to.
void TKAVCustomWebPlanner::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Only the pointer is cleared, since the source may be in the middle of its destructor and
    // must not be called. A source that merely moves to another owner is dropped too:
    // InsertComponent first removes it from the old owner, which sends the same opRemove.
    if (operation == TOperation::opRemove && component == FItemSource) FItemSource = nullptr;
}

// Adds no members of its own. This is the planner class that is registered below, while its custom
// base is not.
QEV_DEFINE_CLASS(TKAVWebPlanner, TKAVCustomWebPlanner)

void RegisterPlannerClasses()
{
    RegisterIWColorConsts();
    // The look objects, the pictures and the items need no entry, as the planner's constructor
    // makes the first two and the collection makes items from its item class. RegisterClass skips
    // a class that is already listed, so a repeated call adds nothing.
    for (TClass cls : {TKAVWebPlanner::StaticClass(), TKAVDBItemSource::StaticClass(), TDataSource::StaticClass(),
                       TSQLiteDataSet::StaticClass()})
        RegisterClass(cls);
}
