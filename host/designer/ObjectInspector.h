// The object inspector: the published properties of the selected objects through their
// property editors. Values are the editors' texts; typing calls SetValue, the drop-down
// offers GetValues, the ellipsis button calls Edit, and editors that draw themselves
// (ICustomPropertyDrawing, ICustomPropertyListDrawing) draw on our canvas.
#pragma once

#include "designide/DesignEditors.h"

#include <QTreeWidget>

class QComboBox;
class QLineEdit;
class QToolButton;
class TPropertyValueEditor;

class TObjectInspector : public QTreeWidget {
    Q_OBJECT
public:
    explicit TObjectInspector(QWidget* parent = nullptr);
    ~TObjectInspector() override;

    // Shows the properties that every selected object has; an empty selection shows none.
    void SetSelection(const TDesignerSelections& selection, IDesigner* designer);
    const TDesignerSelections& Selection() const { return FSelection; }
    // Drops every row and editor (editors of a package must go before the package).
    void Clear();
    // Reads every shown value again, after the form changed.
    void RefreshValues();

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

private:
    void Populate(QTreeWidgetItem* row);
    void CurrentRowChanged(QTreeWidgetItem* current);
    void CloseEditor();

    TDesignerSelections FSelection;
    IDesigner* FDesigner = nullptr;
    TPropertyValueEditor* FEditor = nullptr;
    QTreeWidgetItem* FEditorRow = nullptr;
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
    QToolButton* EllipsisButton() const { return FButton; }
    // Sets the property from the typed text if it differs from the value shown.
    void CommitTyped();
    // Lets go of the property (the row goes away; the widget itself is deleted later).
    void Detach();

protected:
    // Escape in the line forgets what was typed, as in the IDE's inspector.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TObjectInspector* FInspector;
    QTreeWidgetItem* FRow;
    QLineEdit* FLine = nullptr;
    QComboBox* FCombo = nullptr;
    QToolButton* FButton = nullptr;
    QString FShown;  // the value text last shown, so that only a change is committed
    bool FCommitting = false;
};
