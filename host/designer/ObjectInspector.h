// The object inspector: the published properties of the selected objects through their
// property editors. Values are the editors' texts; typing calls SetValue, the drop-down
// offers GetValues, the ellipsis button and a double-click call Edit (a dialog, or the
// next value of a list: a Boolean toggles), and editors that draw themselves
// (ICustomPropertyDrawing, ICustomPropertyListDrawing) draw on our canvas. Values that
// differ from their default are bold. Rows keep one height whatever the current row holds,
// and the expanded rows and the current one stay across a new selection.
#pragma once

#include "designide/DesignEditors.h"

#include <QSet>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TPropertyValueEditor;

// What an inspector lists: the properties, or the events (the Events page of the IDE's).
enum class TInspectorPage { Properties, Events };

class TObjectInspector : public QTreeWidget {
    Q_OBJECT
public:
    explicit TObjectInspector(TInspectorPage page = TInspectorPage::Properties, QWidget* parent = nullptr);
    TInspectorPage Page() const { return FPage; }
    ~TObjectInspector() override;

    // Shows the properties that every selected object has; an empty selection shows none.
    void SetSelection(const TDesignerSelections& selection, IDesigner* designer);
    const TDesignerSelections& Selection() const { return FSelection; }
    // Drops every row and editor (editors of a package must go before the package).
    void Clear();
    // Reads every shown value again, after the form changed.
    void RefreshValues();
    // Shows only the properties whose name contains Text (without regard to case), and
    // those with a sub-property that does, opened to show it ("Name": Font.Name too).
    void SetFilter(const QString& text);
    // Every change the inspector makes to the selected objects runs through this as one step
    // named like "Set Header.Color"; Typed says it is text typed into the value (which may
    // join the same value's typing before). By default the change just runs.
    std::function<void(const String& stepName, bool typed, const std::function<void()>& change)> RunStep;
    // The paths ("FONT.SIZE", upper case) that the form's writer writes of a selected
    // component: its rows, and those holding them (Font), show bold as off their default.
    // Unset (or for other objects) the property editors tell.
    std::function<std::vector<String>(TComponent* component)> WrittenPaths;

    // The row of a property path such as "Header.Color", expanding sub-properties on the
    // way; nullptr when there is none.
    QTreeWidgetItem* FindRow(const QString& path);
    static TIntf<IProperty> PropertyOf(QTreeWidgetItem* row);
    // What the value cell says: the editor's value, empty when the selected objects differ.
    static QString ValueText(IProperty* prop);
    // Makes Row current and opens its value editor (text, drop-down, ellipsis button).
    TPropertyValueEditor* OpenEditor(QTreeWidgetItem* row);
    TPropertyValueEditor* CurrentEditor() const { return FEditor; }

    // Sets the property from text as typed; an error is reported in a message box and the
    // property keeps its value. Returns whether the value was taken.
    bool CommitText(QTreeWidgetItem* row, const QString& text);
    // The ellipsis button: the editor's Edit (a dialog, or the next value of the list).
    void EditProperty(QTreeWidgetItem* row);
    // A double-click on the value: Edit where there is a dialog or a value list; on an
    // event without a handler, the handler's name as the IDE makes it (Button1Click).
    void ValueDoubleClicked(QTreeWidgetItem* row);
    // The property path of a row ("Header.Color").
    static QString PathOf(QTreeWidgetItem* row);
    int RowHeight() const { return FRowHeight; }

protected:
    // Typing on the current row types into its value, as in the IDE's inspector.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddRow(QTreeWidgetItem* parent, const TIntf<IProperty>& prop);
    void ShowValue(QTreeWidgetItem* row);
    // Takes what the writer writes of the selection again.
    void FindWritten();
    void Populate(QTreeWidgetItem* row);
    void CurrentRowChanged(QTreeWidgetItem* current);
    void CloseEditor();
    void ApplyFilter();
    // Shows Row if it or a row below it matches the filter; returns whether it does.
    bool FilterRow(QTreeWidgetItem* row, int depth);
    void Step(QTreeWidgetItem* row, bool typed, const std::function<void()>& change);

    TInspectorPage FPage;
    TDesignerSelections FSelection;
    IDesigner* FDesigner = nullptr;
    std::optional<std::vector<String>> FWritten;  // of the one selected component
    TPropertyValueEditor* FEditor = nullptr;
    QTreeWidgetItem* FEditorRow = nullptr;
    QSet<QString> FExpanded;  // paths of the rows the user opened
    QString FFilter;
    // How far below the rows the filter looks: deep enough for every object of a form, and
    // it stops at objects that contain themselves.
    static constexpr int MaxFilterDepth = 8;
    bool FFiltering = false;                    // while the filter opens and closes rows
    std::vector<QTreeWidgetItem*> FFilterOpened;  // the rows it opened
    QString FCurrentPath;  // of the current row when the rows went
    int FScrolled = 0;
    int FRowHeight = 0;
};

// The editor over the value cell of the current row.
class TPropertyValueEditor : public QWidget {
    Q_OBJECT
public:
    TPropertyValueEditor(TObjectInspector* inspector, QTreeWidgetItem* row, QWidget* parent);
    // Shows the property's value (and refills the value list).
    void Reload();
    // The line the user types into (the drop-down's own line when there is a value list);
    // nullptr when the property is read-only.
    QLineEdit* LineEdit() const { return FLine; }
    QComboBox* ComboBox() const { return FCombo; }
    // The value of a read-only property; nullptr otherwise.
    QLabel* Label() const { return FLabel; }
    QToolButton* EllipsisButton() const { return FButton; }
    // Of a set: the button that drops down its elements as a check list, and that list once
    // it was dropped down (ticking an element sets it).
    QToolButton* SetButton() const { return FSetButton; }
    QMenu* SetElements() const { return FSetMenu; }
    // Sets the property from the typed text if it differs from the value shown.
    void CommitTyped();
    // Lets go of the property (the row goes away; the widget itself is deleted later).
    void Detach();
    // Drops down the set's elements, each ticked that the value holds.
    void ShowSetElements();

protected:
    // Escape in the line forgets what was typed, as in the IDE's inspector; a double-click
    // edits; undo and redo keys reach the form's history unless there is typing to undo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TObjectInspector* FInspector;
    QTreeWidgetItem* FRow;
    QLineEdit* FLine = nullptr;
    QComboBox* FCombo = nullptr;
    QLabel* FLabel = nullptr;
    QToolButton* FButton = nullptr;
    QToolButton* FSetButton = nullptr;
    QMenu* FSetMenu = nullptr;
    QString FShown;  // the value text last shown, so that only a change is committed
    bool FCommitting = false;
};
