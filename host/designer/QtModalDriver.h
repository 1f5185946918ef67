// Modal forms of the control model in real windows. The window mirrors the form's control
// tree with Qt widgets at the places and sizes of the form resource, passes every user
// input to the model's entry points (through the application, which reports what handlers
// raise) and shows what the model changed right after each input.
#pragma once

#include "vcl/Forms.h"

#include <QDialog>

#include <map>
#include <vector>

class QWidget;

// The window of one modal form; it lives for one ShowModal.
class TFormWindow : public QDialog, public TControlView {
    Q_OBJECT
public:
    TFormWindow(TCustomForm* form, QWidget* parent);
    ~TFormWindow() override;

    TCustomForm* Form() const { return FForm; }
    // The widget that mirrors Control (named like the control), or nullptr.
    QWidget* WidgetOf(const TControl* control) const;
    // Runs a user's action on the model, then shows what changed and ends the display when
    // the form got a modal result.
    void UserAction(const std::function<void()>& action);
    // Reads every control afresh and shows the rasters as they are now.
    void SyncAll();
    // Shows what was drawn on the rasters since they were last shown, and the focus.
    void ShowChanges();

    void ControlChanged(TControl* control, TControlChange change) override;

protected:
    // Mouse input on the form's own surface, not on one of its controls.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* Mirror(TControl* control, QWidget* parent);
    void Sync(TControl* control);
    void SyncFocus();
    void BuildTabOrder();
    void FocusChanged(QWidget* now);
    void FinishIfDone();

    TCustomForm* FForm;
    std::map<const TControl*, QWidget*> FWidgets;
    std::map<const QWidget*, TControl*> FControls;
    std::vector<QWidget*> FRasters;  // the widgets of the controls that paint themselves
    bool FSyncing = false;
    bool FPaintQueued = false;
    bool FActing = false;  // a user's action is running: its end paints what it invalidated
};

// The widget library's front end in Qt: modal forms in TFormWindow, exceptions from
// handlers in a message box, open dialogs as Qt's file dialog. Installed for its lifetime.
class TQtModalDriver : public IVclFrontEnd {
public:
    TQtModalDriver() = default;
    TQtModalDriver(const TQtModalDriver&) = delete;
    TQtModalDriver& operator=(const TQtModalDriver&) = delete;

    TModalResult RunModal(TCustomForm* form) override;
    void ShowException(const String& message) override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;

private:
    TVclFrontEndScope FScope{*this};
};

// Qt's key as the platform's virtual key code; 0 for keys the model has no use for.
uint16_t ToVirtualKey(int qtKey);
// The shift state of a Qt input event: the mouse buttons held and the modifier keys.
TShiftState ToShiftState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
