#include "designer/ObjectInspector.h"

#include "designer/ErrorReport.h"
#include "designer/QtBridge.h"
#include "designide/VCLEditors.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// Each row keeps the editor of its property.
class TPropertyRow : public QTreeWidgetItem {
public:
    explicit TPropertyRow(const TIntf<IProperty>& prop) : Prop(prop) {}
    TIntf<IProperty> Prop;
    // Set before the sub-properties are asked for, so a row asks once even if it gets none or the
    // call fails.
    bool Populated = false;
};

// The cast is unchecked: it relies on AddRow making every row a TPropertyRow.
TPropertyRow* RowOf(QTreeWidgetItem* item)
{
    return static_cast<TPropertyRow*>(item);
}

bool Has(TPropertyAttributes attributes, TPropertyAttribute a)
{
    return (attributes & Attr(a)) != 0;
}

// Draws with one of the editor's drawing operations on a raster of the cell's size,
// prepared as the inspector prepares its canvas: window colours, or highlight colours for
// a selected list item.
template <class Draw>
QImage DrawOnCanvas(QSize size, bool highlighted, Draw draw)
{
    // A cell squeezed to nothing still gets one pixel, so the drawing operation has a bitmap to
    // work on.
    TBitmap bitmap(std::max(size.width(), 1), std::max(size.height(), 1));
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(highlighted ? clHighlight : clWindow);
    canvas->Font()->SetColor(highlighted ? clHighlightText : clWindowText);
    canvas->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
    draw(canvas, Rect(0, 0, bitmap.Width(), bitmap.Height()));
    return ToQImage(bitmap);
}

// Value cells of editors that draw themselves.
class TValueCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* tree = static_cast<const TObjectInspector*>(parent());
        // Only the value column can have its own drawing; a name cell gets no item here and falls
        // through to the plain painting.
        QTreeWidgetItem* item = index.column() == 1 ? tree->itemFromIndex(index) : nullptr;
        TIntf<ICustomPropertyDrawing> drawing;
        if (item) drawing = Supports<ICustomPropertyDrawing>(RowOf(item)->Prop.get());
        if (drawing) {
            try {
                bool selected = (option.state & QStyle::State_Selected) != 0;
                // The editor draws a cell of a text line's height, as the IDE's rows are;
                // it sits in the middle of the taller row, like the text of the others.
                QSize size(option.rect.width(), std::min(option.rect.height(), option.fontMetrics.height() + 3));
                // The canvas keeps window colours even on a selected row; the editor learns of the
                // selection only through the argument.
                QImage image = DrawOnCanvas(size, false, [&](TCanvas* canvas, const TRect& rect) {
                    drawing->PropDrawValue(canvas, rect, selected);
                });
                // The image may be lower than the cell, so the strips above and below it need
                // filling first.
                painter->fillRect(option.rect, ToQColor(clWindow));
                // With a row of 28 and a text height of 16 the image is 19 high and starts (28 -
                // 19) / 2 = 4 pixels below the cell's top.
                painter->drawImage(option.rect.left(), option.rect.top() + (option.rect.height() - size.height()) / 2, image);
                return;
            } catch (const std::exception&) {
                // A paint can't show a message box; the plain text below still tells the value.
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* tree = static_cast<const TObjectInspector*>(parent());
        // The tree is set to uniform row heights, so each cell must report the same height
        // whatever its content.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), tree->RowHeight());
    }
};

// Items of a drop-down value list drawn and measured by the editor.
class TValueListDelegate : public QStyledItemDelegate {
public:
    TValueListDelegate(const TIntf<ICustomPropertyListDrawing>& drawing, QObject* parent)
        : QStyledItemDelegate(parent), FDrawing(drawing) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The item's text is the only link to the value, so the editor is asked to draw by text
        // and not by index.
        String value = FromQString(index.data().toString());
        bool selected = (option.state & QStyle::State_Selected) != 0;
        try {
            QImage image = DrawOnCanvas(option.rect.size(), selected, [&](TCanvas* canvas, const TRect& rect) {
                FDrawing->ListDrawValue(value, canvas, rect, selected);
            });
            painter->drawImage(option.rect.topLeft(), image);
        } catch (const std::exception&) {
            QStyledItemDelegate::paint(painter, option, index);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        String value = FromQString(index.data().toString());
        // Measuring needs a canvas but no area, hence the single pixel.
        TBitmap scratch(1, 1);
        // Qt's own size goes in as the starting value, which the editor may change. If either
        // measurement throws, both results are dropped and Qt's size is used.
        int width = size.width(), height = size.height();
        try {
            FDrawing->ListMeasureWidth(value, scratch.Canvas(), width);
            FDrawing->ListMeasureHeight(value, scratch.Canvas(), height);
        } catch (const std::exception&) {
            return size;
        }
        return QSize(width, height);
    }

private:
    TIntf<ICustomPropertyListDrawing> FDrawing;
};

}  // namespace

// ---- TObjectInspector -------------------------------------------------------------------

TObjectInspector::TObjectInspector(TInspectorPage page, QWidget* parent) : QTreeWidget(parent), FPage(page)
{
    setObjectName(page == TInspectorPage::Events ? QStringLiteral("EventInspector") : QStringLiteral("ObjectInspector"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 150);
    // Every row is as high as the tallest value editor, so that opening one moves nothing.
    QComboBox probe;
    probe.setEditable(true);
    FRowHeight = std::max(fontMetrics().height() + 4, probe.sizeHint().height());
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setEditTriggers(NoEditTriggers);  // the value editor is opened on the current row
    setItemDelegate(new TValueCellDelegate(this));
    RunStep = [](const String&, bool, const std::function<void()>& change) { change(); };
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (!FFiltering) FExpanded.insert(PathOf(row));
        Populate(row);
        for (int i = 0; i < row->childCount(); ++i)
            if (FExpanded.contains(PathOf(row->child(i)))) row->child(i)->setExpanded(true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) { FExpanded.remove(PathOf(row)); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { CurrentRowChanged(current); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        if (column == 1) ValueDoubleClicked(row);
    });
}

TObjectInspector::~TObjectInspector()
{
    // Detaches the value editor and drops the rows while the members they use still exist; the
    // base class destructor would come too late for that.
    Clear();
}

void TObjectInspector::CloseEditor()
{
    if (!FEditor) return;
    // Qt deletes the widget later; it must let go of the editor now, and events that still
    // reach it must find no row.
    FEditor->Detach();
    // Needs FEditorRow, so the two pointers are reset only afterwards.
    removeItemWidget(FEditorRow, 1);
    FEditor = nullptr;
    FEditorRow = nullptr;
}

void TObjectInspector::Clear()
{
    // The current row and the scrolling are taken up again by the next selection.
    if (topLevelItemCount() > 0) {
        // Kept as a path because the row itself is about to be deleted. When the tree is already
        // empty the saved path and scroll position stay as they are, so passing through an empty
        // selection does not lose the user's place.
        FCurrentPath = currentItem() ? PathOf(currentItem()) : QString();
        FScrolled = verticalScrollBar()->value();
    }
    CloseEditor();
    // These are pointers to rows that clear() deletes, so they must not outlive it.
    FFilterOpened.clear();
    clear();
    FSelection.clear();
}

void TObjectInspector::SetSelection(const TDesignerSelections& selection, IDesigner* designer)
{
    // What was typed but not yet entered counts, as when the user leaves the row.
    if (FEditor) FEditor->CommitTyped();
    Clear();
    FSelection = selection;
    FDesigner = designer;
    if (FSelection.empty()) return;
    std::vector<TIntf<IProperty>> props;
    const bool events = FPage == TInspectorPage::Events;
    try {
        GetComponentProperties(FSelection, FDesigner, [&](const TIntf<IProperty>& prop) {
            if ((prop->GetPropType()->Kind == TTypeKind::tkMethod) == events) props.push_back(prop);
        });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    // The inspector lists properties by name, as the IDE's does.
    std::stable_sort(props.begin(), props.end(), [](const TIntf<IProperty>& a, const TIntf<IProperty>& b) {
        return CompareText(a->GetName(), b->GetName()) < 0;
    });
    FindWritten();
    for (const TIntf<IProperty>& prop : props) AddRow(nullptr, prop);
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (FExpanded.contains(PathOf(topLevelItem(i)))) topLevelItem(i)->setExpanded(true);
    ApplyFilter();
    // The same property stays current, as far down the list as it was.
    if (!FCurrentPath.isEmpty()) {
        QTreeWidgetItem* row = nullptr;
        QTreeWidgetItem* parent = nullptr;
        // Only rows already there: finding one must not open rows the user closed.
        for (const QString& part : FCurrentPath.split(u'.')) {
            int count = parent ? parent->childCount() : topLevelItemCount();
            row = nullptr;
            for (int i = 0; i < count && !row; ++i) {
                QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
                if (item->text(0) == part) row = item;
            }
            if (!row || (parent && !parent->isExpanded())) {
                row = nullptr;
                break;
            }
            parent = row;
        }
        if (row && !row->isHidden()) setCurrentItem(row, 1);
    }
    verticalScrollBar()->setValue(FScrolled);
}

void TObjectInspector::AddRow(QTreeWidgetItem* parent, const TIntf<IProperty>& prop)
{
    auto* row = new TPropertyRow(prop);
    if (parent) parent->addChild(row);
    else addTopLevelItem(row);
    row->setText(0, ToQString(prop->GetName()));
    ShowValue(row);
    // Promises children without asking for them, which keeps listing cheap; Populate takes the
    // indicator away again if none arrive.
    if (Has(prop->GetAttributes(), paSubProperties)) row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void TObjectInspector::FindWritten()
{
    FWritten.reset();
    auto* component = FSelection.size() == 1 ? Is<TComponent>(FSelection[0]) : nullptr;
    if (!component || !WrittenPaths) return;
    try {
        FWritten = WrittenPaths(component);
    } catch (const std::exception&) {
        // The property editors tell then.
    }
}

void TObjectInspector::ShowValue(QTreeWidgetItem* row)
{
    IProperty* prop = RowOf(row)->Prop.get();
    row->setText(1, ValueText(prop));
    bool changed = false;
    if (FWritten) {
        // A value's own row; an object's row (Font) is plain, its values tell.
        String path = UpperCase(FromQString(PathOf(row)));
        changed = prop->GetPropType()->Kind != TTypeKind::tkClass &&
                  std::find(FWritten->begin(), FWritten->end(), path) != FWritten->end();
    } else {
        try {
            changed = prop->GetPropType()->Kind != TTypeKind::tkClass && prop->AllEqual() && !prop->GetIsDefault();
        } catch (const std::exception&) {
            // A value that can't be read is not known to differ.
        }
    }
    QFont font = row->font(1);
    font.setBold(changed);
    row->setFont(1, font);
}

void TObjectInspector::Populate(QTreeWidgetItem* item)
{
    TPropertyRow* row = RowOf(item);
    if (row->Populated) return;
    row->Populated = true;
    try {
        row->Prop->GetProperties([&](const TIntf<IProperty>& prop) { AddRow(row, prop); });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    if (row->childCount() == 0) row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

QString TObjectInspector::PathOf(QTreeWidgetItem* row)
{
    QStringList parts;
    // The walk goes from the row upwards, so each name is put in front: Color, then Font, gives
    // "Font.Color".
    for (QTreeWidgetItem* up = row; up; up = up->parent()) parts.prepend(up->text(0));
    return parts.join(u'.');
}

void TObjectInspector::SetFilter(const QString& text)
{
    FFilter = text.trimmed();
    ApplyFilter();
}

void TObjectInspector::ApplyFilter()
{
    // The rows the last filter opened close again, unless the user opened them since.
    FFiltering = true;
    // The member is emptied before the loop, because FilterRow collects the newly opened rows in
    // it right afterwards.
    for (QTreeWidgetItem* row : std::exchange(FFilterOpened, {}))
        if (!FExpanded.contains(PathOf(row))) row->setExpanded(false);
    for (int i = 0; i < topLevelItemCount(); ++i) FilterRow(topLevelItem(i), 0);
    FFiltering = false;
}

bool TObjectInspector::FilterRow(QTreeWidgetItem* row, int depth)
{
    // An empty filter is contained in every name, so clearing the filter shows every row through
    // this branch.
    if (row->text(0).contains(FFilter, Qt::CaseInsensitive)) {
        // A row that matches shows all of its own.
        std::function<void(QTreeWidgetItem*)> show = [&](QTreeWidgetItem* item) {
            item->setHidden(false);
            // Visits only children that exist already; those made later by Populate start out
            // visible anyway.
            for (int i = 0; i < item->childCount(); ++i) show(item->child(i));
        };
        show(row);
        return true;
    }
    bool below = false;
    // Top-level rows have depth 0. A row at depth 7 still has its children examined, while those,
    // at depth 8, are tested by their own name only.
    if (depth < MaxFilterDepth && Has(PropertyOf(row)->GetAttributes(), paSubProperties)) {
        Populate(row);
        // The recursive call stands to the left of the || on purpose: with the operands swapped,
        // the children after the first match would be skipped and keep the visibility of the
        // previous filter.
        for (int i = 0; i < row->childCount(); ++i) below = FilterRow(row->child(i), depth + 1) || below;
    }
    if (below && !row->isExpanded()) {
        row->setExpanded(true);
        FFilterOpened.push_back(row);
    }
    row->setHidden(!below);
    return below;
}

QString TObjectInspector::ValueText(IProperty* prop)
{
    try {
        return prop->AllEqual() ? ToQString(prop->GetValue()) : QString();
    } catch (const std::exception& e) {
        // A value that can't be read shows why, as the IDE's inspector does.
        return ToQString(ExceptionMessage(e));
    }
}

TIntf<IProperty> TObjectInspector::PropertyOf(QTreeWidgetItem* row)
{
    return row ? RowOf(row)->Prop : TIntf<IProperty>();
}

void TObjectInspector::RefreshValues()
{
    FindWritten();
    std::function<void(QTreeWidgetItem*)> refresh = [&](QTreeWidgetItem* item) {
        ShowValue(item);
        for (int i = 0; i < item->childCount(); ++i) refresh(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) refresh(topLevelItem(i));
    if (FEditor) FEditor->Reload();
    viewport()->update();
}

// Populates each row along the path, open or not, but expands them only once the whole path is
// found; a failed search leaves the visible tree alone.
QTreeWidgetItem* TObjectInspector::FindRow(const QString& path)
{
    QTreeWidgetItem* found = nullptr;
    for (const QString& part : path.split(u'.')) {
        if (found) Populate(found);
        int count = found ? found->childCount() : topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* item = found ? found->child(i) : topLevelItem(i);
            // Ignores case, unlike the search in SetSelection: "header.color" finds
            // "Header.Color".
            if (SameText(FromQString(item->text(0)), FromQString(part))) next = item;
        }
        if (!next) return nullptr;
        found = next;
    }
    // Show the way to the row.
    for (QTreeWidgetItem* up = found->parent(); up; up = up->parent()) up->setExpanded(true);
    return found;
}

void TObjectInspector::CurrentRowChanged(QTreeWidgetItem* current)
{
    // Typed text belongs to the row being left, so it has to be entered before that row's editor
    // is closed.
    if (FEditor) FEditor->CommitTyped();
    CloseEditor();
    if (!current) return;
    FEditorRow = current;
    // Made without a parent, because setItemWidget hands the widget over to the tree.
    FEditor = new TPropertyValueEditor(this, current, nullptr);
    setItemWidget(current, 1, FEditor);
}

TPropertyValueEditor* TObjectInspector::OpenEditor(QTreeWidgetItem* row)
{
    // The change of the current item is signalled before this call returns, so FEditor already
    // belongs to the row on the next line.
    if (currentItem() != row) setCurrentItem(row, 1);
    return FEditor;
}

void TObjectInspector::Step(QTreeWidgetItem* row, bool typed, const std::function<void()>& change)
{
    try {
        RunStep(u"Set " + FromQString(PathOf(row)), typed, change);
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    // The row may be gone: a step that makes the form anew makes new rows.
}

bool TObjectInspector::CommitText(QTreeWidgetItem* row, const QString& text)
{
    TIntf<IProperty> prop = PropertyOf(row);
    bool taken = false;
    Step(row, true, [&] {
        prop->SetValue(FromQString(text));
        taken = true;
    });
    RefreshValues();
    return taken;
}

void TObjectInspector::EditProperty(QTreeWidgetItem* row)
{
    TIntf<IProperty> prop = PropertyOf(row);
    Step(row, false, [&] { prop->Edit(); });
    RefreshValues();
}

void TObjectInspector::ValueDoubleClicked(QTreeWidgetItem* row)
{
    TIntf<IProperty> prop = RowOf(row)->Prop;
    if (prop->GetPropType()->Kind == TTypeKind::tkMethod) {
        // The component's name and the event's without its "On": Button1Click.
        auto* component = prop->PropCount() == 1 ? Is<TComponent>(prop->GetComponent(0)) : nullptr;
        String event = prop->GetName();
        if (event.size() > 2 && SameText(event.substr(0, 2), u"On")) event.erase(0, 2);
        if (component && prop->GetValue().empty()) CommitText(row, ToQString(component->Name() + event));
        return;
    }
    TPropertyAttributes a = prop->GetAttributes();
    if (Has(a, paDialog) || (Has(a, paValueList) && !Has(a, paReadOnly))) EditProperty(row);
}

void TObjectInspector::keyPressEvent(QKeyEvent* event)
{
    QLineEdit* line = FEditor ? FEditor->LineEdit() : nullptr;
    // Shift is left out of the test, so capitals count as typing; combinations with Ctrl, Alt or
    // Meta stay commands for the tree.
    bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                  !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (line && typing) {
        // The typed character replaces the value, as a first key in the value cell does.
        line->setFocus(Qt::OtherFocusReason);
        line->selectAll();
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QApplication::sendEvent(line, &copy);
        // Without this return the tree would handle the same key as well and might jump to another
        // row by its keyboard search.
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- TPropertyValueEditor ---------------------------------------------------------------

TPropertyValueEditor::TPropertyValueEditor(TObjectInspector* inspector, QTreeWidgetItem* row, QWidget* parent)
    : QWidget(parent), FInspector(inspector), FRow(row)
{
    setObjectName(QStringLiteral("PropertyValueEditor"));
    setAutoFillBackground(true);
    setFixedHeight(inspector->RowHeight());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TIntf<IProperty> prop = RowOf(row)->Prop;
    TPropertyAttributes attributes = prop->GetAttributes();
    bool readOnly = Has(attributes, paReadOnly);
    if (Has(attributes, paValueList)) {
        FCombo = new QComboBox(this);
        FCombo->setObjectName(QStringLiteral("ValueList"));
        FCombo->setEditable(!readOnly);
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        FCombo->setMaxVisibleItems(16);
        if (auto drawing = Supports<ICustomPropertyListDrawing>(prop.get()))
            FCombo->setItemDelegate(new TValueListDelegate(drawing, FCombo));
        layout->addWidget(FCombo, 1);
        if (!readOnly) FLine = FCombo->lineEdit();
        else FCombo->installEventFilter(this);
        // Picking an item sets it at once, as the IDE's drop-down does.
        connect(FCombo, &QComboBox::activated, this, [this](int index) {
            if (FCommitting) return;
            QString text = FCombo->itemText(index);
            if (text == FShown) return;
            FCommitting = true;
            FInspector->CommitText(FRow, text);
            FCommitting = false;
        });
    } else if (!readOnly) {
        FLine = new QLineEdit(this);
        FLine->setObjectName(QStringLiteral("ValueText"));
        FLine->setFrame(false);
        layout->addWidget(FLine, 1);
    } else {
        // The value stays readable on the current row.
        FLabel = new QLabel(this);
        FLabel->setObjectName(QStringLiteral("ValueLabel"));
        FLabel->setIndent(3);
        layout->addWidget(FLabel, 1);
    }
    if (FLine) {
        FLine->installEventFilter(this);
        FLine->setMaxLength(std::max(prop->GetEditLimit(), 1));
        connect(FLine, &QLineEdit::returnPressed, this, [this] { CommitTyped(); });
        connect(FLine, &QLineEdit::editingFinished, this, [this] { CommitTyped(); });
    }
    if (prop->GetPropType()->Kind == TTypeKind::tkSet && prop->GetPropType()->CompType && !readOnly) {
        FSetButton = new QToolButton(this);
        FSetButton->setObjectName(QStringLiteral("SetElementsButton"));
        FSetButton->setText(QStringLiteral("▾"));
        FSetButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(FSetButton);
        connect(FSetButton, &QToolButton::clicked, this, [this] { ShowSetElements(); });
    }
    if (Has(attributes, paDialog)) {
        FButton = new QToolButton(this);
        FButton->setObjectName(QStringLiteral("EllipsisButton"));
        FButton->setText(QStringLiteral("…"));
        FButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(FButton);
        connect(FButton, &QToolButton::clicked, this, [this] {
            CommitTyped();
            FInspector->EditProperty(FRow);
        });
    }
    Reload();
}

void TPropertyValueEditor::Reload()
{
    TIntf<IProperty> prop = RowOf(FRow)->Prop;
    // Becomes the new reference for what counts as typed, so the widgets below must end up showing
    // exactly this text.
    FShown = TObjectInspector::ValueText(prop.get());
    if (FCombo) {
        std::vector<String> values;
        try {
            prop->GetValues([&](const String& value) { values.push_back(value); });
        } catch (const std::exception& e) {
            ReportException(FInspector, e);
        }
        if (Has(prop->GetAttributes(), paSortList))
            std::stable_sort(values.begin(), values.end(),
                             [](const String& a, const String& b) { return CompareText(a, b) < 0; });
        QStringList items;
        for (const String& value : values) items << ToQString(value);
        // Keeps the changes of list and index made here from being signalled as if they were the
        // user's.
        QSignalBlocker block(FCombo);
        // Refilled only when the values differ: this may run inside the box's own signals.
        QStringList current;
        for (int i = 0; i < FCombo->count(); ++i) current << FCombo->itemText(i);
        if (items != current) {
            FCombo->clear();
            FCombo->addItems(items);
            // The list is as wide as its widest item (a swatch and a long name), not the cell.
            QAbstractItemView* list = FCombo->view();
            list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() +
                                  2 * list->frameWidth());
        }
        // The match ignores case and gives -1 for a value that is not in the list. The edit text
        // set next then shows that value, in its exact spelling.
        FCombo->setCurrentIndex(FCombo->findText(FShown, Qt::MatchFixedString));
        if (FCombo->isEditable()) {
            FCombo->setEditText(FShown);
            FLine->setCursorPosition(0);  // a long name shows its start
        }
    } else if (FLine) {
        FLine->setText(FShown);
        FLine->setCursorPosition(0);
    } else {
        FLabel->setText(FShown);
    }
    QFont font = this->font();
    // The row's font already carries the changed mark that ShowValue worked out, so it is not
    // determined a second time.
    font.setBold(FRow->font(1).bold());
    for (QWidget* shown : {static_cast<QWidget*>(FLine), static_cast<QWidget*>(FCombo), static_cast<QWidget*>(FLabel)})
        if (shown) shown->setFont(font);
}

void TPropertyValueEditor::ShowSetElements()
{
    if (!FRow) return;
    CommitTyped();
    if (!FRow) return;
    TIntf<IProperty> prop = RowOf(FRow)->Prop;
    // The elements the value holds, from its text "[akLeft,akTop]".
    QString value = TObjectInspector::ValueText(prop.get());
    QStringList held = value.mid(1, value.size() - 2).split(u',', Qt::SkipEmptyParts);
    for (QString& name : held) name = name.trimmed();
    delete FSetMenu;
    FSetMenu = new QMenu(this);
    FSetMenu->setObjectName(QStringLiteral("SetElementsMenu"));
    for (const String& element : prop->GetPropType()->CompType->EnumNames) {
        QAction* action = FSetMenu->addAction(ToQString(element));
        action->setCheckable(true);
        action->setChecked(held.contains(ToQString(element), Qt::CaseInsensitive));
        connect(action, &QAction::toggled, this, [this] {
            if (!FRow || !FSetMenu) return;
            QStringList ticked;
            for (QAction* a : FSetMenu->actions())
                if (a->isChecked()) ticked << a->text();
            FInspector->CommitText(FRow, u'[' + ticked.join(u',') + u']');
        });
    }
    FSetMenu->popup(FSetButton->mapToGlobal(QPoint(0, FSetButton->height())));
}

void TPropertyValueEditor::Detach()
{
    FRow = nullptr;
    for (QObject* sender : {static_cast<QObject*>(FLine), static_cast<QObject*>(FCombo), static_cast<QObject*>(FButton),
                            static_cast<QObject*>(FSetButton)})
        if (sender) sender->disconnect(this);
    if (FCombo) {
        // The list's drawing holds the property editor.
        QAbstractItemDelegate* drawing = FCombo->itemDelegate();
        FCombo->setItemDelegate(new QStyledItemDelegate(FCombo));
        delete drawing;
    }
}

bool TPropertyValueEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (!FRow) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Edit should start from what the user typed, not from the value before it.
        CommitTyped();
        // Tested again because the commit may have rebuilt the rows and detached this editor.
        if (FRow) FInspector->ValueDoubleClicked(FRow);
        return true;
    }
    if (watched != FLine || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
        FLine->setText(FShown);
        FLine->selectAll();
        return true;
    }
    // Qt sends this event before the key press, to ask whether the focused widget wants the key
    // for itself. Accepting it holds back shortcuts; ignoring it lets the form's undo or redo
    // fire.
    if (event->type() == QEvent::ShortcutOverride) {
        bool undo = key->matches(QKeySequence::Undo);
        // Ctrl+Y is named as well, since not every platform has it among its standard redo keys.
        bool redo = key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
        // With "Foo" shown and "Bar" typed, the first undo brings back "Foo" and stops here. The
        // second finds the texts equal and goes to the form.
        if (undo && FLine->text() != FShown) {
            // First what was typed goes, as Escape forgets it.
            FLine->setText(FShown);
            FLine->selectAll();
            // The key now reaches the line as an ordinary press, but setText has emptied the
            // line's own undo history, so nothing more is undone.
            event->accept();
            return true;
        }
        if (undo || redo) {
            // Not the line's own: the form's undo or redo takes the key, without the typing.
            FLine->setText(FShown);
            event->ignore();
            // Keeps the event from the line, which would otherwise accept undo and redo for
            // itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPropertyValueEditor::CommitTyped()
{
    // Nothing is entered when the editor is detached, the property has no line, the text is
    // unchanged or a commit is already running. The last case arises when the message box of a
    // failed commit takes the focus and the line reports the end of editing again.
    if (!FRow || !FLine || FCommitting || FLine->text() == FShown) return;
    FCommitting = true;
    FInspector->CommitText(FRow, FLine->text());
    FCommitting = false;
}
