#include "designer/ObjectInspector.h"

#include "designer/ErrorReport.h"
#include "designer/QtBridge.h"
#include "designide/VCLEditors.h"
#include "rtl/SysUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

namespace {

// Each row keeps the editor of its property.
class TPropertyRow : public QTreeWidgetItem {
public:
    explicit TPropertyRow(const TIntf<IProperty>& prop) : Prop(prop) {}
    TIntf<IProperty> Prop;
    bool Populated = false;
};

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
        QTreeWidgetItem* item = index.column() == 1 ? tree->itemFromIndex(index) : nullptr;
        TIntf<ICustomPropertyDrawing> drawing;
        if (item) drawing = Supports<ICustomPropertyDrawing>(RowOf(item)->Prop.get());
        if (drawing) {
            try {
                bool selected = (option.state & QStyle::State_Selected) != 0;
                QImage image = DrawOnCanvas(option.rect.size(), false, [&](TCanvas* canvas, const TRect& rect) {
                    drawing->PropDrawValue(canvas, rect, selected);
                });
                painter->drawImage(option.rect.topLeft(), image);
                return;
            } catch (const std::exception&) {
                // A paint can't show a message box; the plain text below still tells the value.
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// Items of a drop-down value list drawn and measured by the editor.
class TValueListDelegate : public QStyledItemDelegate {
public:
    TValueListDelegate(const TIntf<ICustomPropertyListDrawing>& drawing, QObject* parent)
        : QStyledItemDelegate(parent), FDrawing(drawing) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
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
        TBitmap scratch(1, 1);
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

TObjectInspector::TObjectInspector(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ObjectInspector"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 150);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setEditTriggers(NoEditTriggers);  // the value editor is opened on the current row
    setItemDelegate(new TValueCellDelegate(this));
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) { Populate(row); });
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { CurrentRowChanged(current); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int column) {
        TPropertyAttributes a = RowOf(row)->Prop->GetAttributes();
        if (column == 1 && (Has(a, paDialog) || Has(a, paValueList))) EditProperty(row);
    });
}

TObjectInspector::~TObjectInspector()
{
    Clear();
}

void TObjectInspector::CloseEditor()
{
    if (!FEditor) return;
    // Qt deletes the widget later; it must let go of the editor now, and events that still
    // reach it must find no row.
    FEditor->Detach();
    removeItemWidget(FEditorRow, 1);
    FEditor = nullptr;
    FEditorRow = nullptr;
}

void TObjectInspector::Clear()
{
    CloseEditor();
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
    try {
        GetComponentProperties(FSelection, FDesigner, [&](const TIntf<IProperty>& prop) { props.push_back(prop); });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    // The inspector lists properties by name, as the IDE's does.
    std::stable_sort(props.begin(), props.end(), [](const TIntf<IProperty>& a, const TIntf<IProperty>& b) {
        return CompareText(a->GetName(), b->GetName()) < 0;
    });
    for (const TIntf<IProperty>& prop : props) {
        auto* row = new TPropertyRow(prop);
        addTopLevelItem(row);
        row->setText(0, ToQString(prop->GetName()));
        row->setText(1, ValueText(prop.get()));
        if (Has(prop->GetAttributes(), paSubProperties)) row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

void TObjectInspector::Populate(QTreeWidgetItem* item)
{
    TPropertyRow* row = RowOf(item);
    if (row->Populated) return;
    row->Populated = true;
    try {
        row->Prop->GetProperties([&](const TIntf<IProperty>& prop) {
            auto* child = new TPropertyRow(prop);
            row->addChild(child);
            child->setText(0, ToQString(prop->GetName()));
            child->setText(1, ValueText(prop.get()));
            if (Has(prop->GetAttributes(), paSubProperties))
                child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        });
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    if (row->childCount() == 0) row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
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
    std::function<void(QTreeWidgetItem*)> refresh = [&](QTreeWidgetItem* item) {
        item->setText(1, ValueText(RowOf(item)->Prop.get()));
        for (int i = 0; i < item->childCount(); ++i) refresh(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i) refresh(topLevelItem(i));
    if (FEditor) FEditor->Reload();
    viewport()->update();
}

QTreeWidgetItem* TObjectInspector::FindRow(const QString& path)
{
    QTreeWidgetItem* found = nullptr;
    for (const QString& part : path.split(u'.')) {
        if (found) Populate(found);
        int count = found ? found->childCount() : topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* item = found ? found->child(i) : topLevelItem(i);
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
    if (FEditor) FEditor->CommitTyped();
    CloseEditor();
    if (!current) return;
    FEditorRow = current;
    FEditor = new TPropertyValueEditor(this, current, nullptr);
    setItemWidget(current, 1, FEditor);
}

TPropertyValueEditor* TObjectInspector::OpenEditor(QTreeWidgetItem* row)
{
    if (currentItem() != row) setCurrentItem(row, 1);
    return FEditor;
}

bool TObjectInspector::CommitText(QTreeWidgetItem* row, const QString& text)
{
    TIntf<IProperty> prop = PropertyOf(row);
    bool taken = true;
    try {
        prop->SetValue(FromQString(text));
    } catch (const std::exception& e) {
        taken = false;
        ReportException(this, e);
    }
    RefreshValues();
    return taken;
}

void TObjectInspector::EditProperty(QTreeWidgetItem* row)
{
    TIntf<IProperty> prop = PropertyOf(row);
    try {
        prop->Edit();
    } catch (const std::exception& e) {
        ReportException(this, e);
    }
    RefreshValues();
}

// ---- TPropertyValueEditor ---------------------------------------------------------------

TPropertyValueEditor::TPropertyValueEditor(TObjectInspector* inspector, QTreeWidgetItem* row, QWidget* parent)
    : QWidget(parent), FInspector(inspector), FRow(row)
{
    setObjectName(QStringLiteral("PropertyValueEditor"));
    setAutoFillBackground(true);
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
        layout->addStretch(1);
    }
    if (FLine) {
        FLine->installEventFilter(this);
        FLine->setMaxLength(std::max(prop->GetEditLimit(), 1));
        connect(FLine, &QLineEdit::returnPressed, this, [this] { CommitTyped(); });
        connect(FLine, &QLineEdit::editingFinished, this, [this] { CommitTyped(); });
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
        FCombo->setCurrentIndex(FCombo->findText(FShown, Qt::MatchFixedString));
        if (FCombo->isEditable()) FCombo->setEditText(FShown);
    } else if (FLine) {
        FLine->setText(FShown);
    }
}

void TPropertyValueEditor::Detach()
{
    FRow = nullptr;
    for (QObject* sender : {static_cast<QObject*>(FLine), static_cast<QObject*>(FCombo), static_cast<QObject*>(FButton)})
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
    if (watched == FLine && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FLine->setText(FShown);
        FLine->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPropertyValueEditor::CommitTyped()
{
    if (!FRow || !FLine || FCommitting || FLine->text() == FShown) return;
    FCommitting = true;
    FInspector->CommitText(FRow, FLine->text());
    FCommitting = false;
}
